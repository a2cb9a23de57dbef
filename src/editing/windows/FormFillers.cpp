/*
 * Fills form controls through the main connection: drop-down choices from a column's distinct
 * values, tooltips from lookup descriptions, and the cover picture to and from a blob column. Each
 * fill of a drop-down clears it first, so the new choices replace the old ones.
 */
#include "editing/windows/FormFillers.h"

#include "core/GlobalFunctions.h"
#include "database/DM1_u.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace {

// emptyFirst puts a blank item at index 0 so that no value can be chosen.
void replaceChoices(QComboBox *field, const QStringList &values, bool emptyFirst)
{
    field->clear();
    if (emptyFirst)
        field->addItem(QString());
    field->addItems(values);
}

} // namespace

QString FieldCaption(Txt::Number text)
{
    return GetText(text) + QLatin1Char(':');
}

void ShapeDateField(QLineEdit *field)
{
    field->setPlaceholderText(DateFieldFormat().toLower());
    // 28 December 2000 has a two-digit day and month, so it formats as wide as any date; "MM" adds
    // room, and 12 pixels cover the frame.
    const QString longest = FormatDateField(QDate(2000, 12, 28));
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(longest + QStringLiteral("MM")) + 12);
}

void FillDistinctValues(QComboBox *field, const QString &table, const QString &column)
{
    replaceChoices(field, DistinctValues(DM1().MainConnection, table, column), true);
}

void FillDistinctValuesWhere(QComboBox *field, const QString &table, const QString &column, const QString &whereColumn,
                             const QString &whereLiteral)
{
    replaceChoices(field, DistinctValuesWhere(DM1().MainConnection, table, column, whereColumn, whereLiteral), true);
}

void RefillDistinctValues(QComboBox *field, const QString &table, const QString &column)
{
    // The text is saved before the clear, which would empty it.
    const QString text = field->currentText().trimmed();
    bool ok = false;
    replaceChoices(field, DistinctValues(DM1().MainConnection, table, column, &ok), false);
    if (!ok) {
        field->setCurrentIndex(-1);
        if (field->isEditable())
            field->clearEditText();
        return;
    }
    // If the text is no longer among the values, the index becomes -1, but an editable field still
    // shows the text; for example, "Rock" stays typed even when no row holds it.
    field->setCurrentIndex(field->findText(text));
    if (field->isEditable())
        field->setEditText(text);
}

void ShowLookupDescriptionHint(const QString &table, const QString &idColumn, const QString &name, QWidget *control)
{
    control->setToolTip(LookupDescriptionHint(DM1().MainConnection, table, idColumn, name));
}

void LoadJpegField(QLabel *imageControl, const QVariant &field)
{
    QImage image;
    // Unchanged keeps whatever picture the control already shows.
    switch (DecodeJpegField(field, &image)) {
    case JpegField::Clear:
        imageControl->clear();
        break;
    case JpegField::Unchanged:
        break;
    case JpegField::Show:
        imageControl->setPixmap(QPixmap::fromImage(image));
        break;
    }
}

void StoreCoverImage(const QLabel *imageControl, const QString &blobColumn, double mediaId)
{
    const QPixmap picture = imageControl->pixmap();
    // When the control shows no picture, a null image is passed, and the store then clears the
    // cover.
    StoreCoverImage(DM1().MainConnection, picture.isNull() ? QImage() : picture.toImage(), blobColumn, mediaId);
}
