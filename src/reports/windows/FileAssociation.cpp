/*
 * A dialog that edits a movie's video file list and its technical details. The constructor builds
 * the list with add, remove and move buttons and eight detail edits keyed by language text
 * numbers, then loads the stored files and details through ReadMovieFiles. Adding files merges
 * them through AddedVideoFiles and, when MediaInfo is available, fills the empty detail fields
 * from the first chosen file. accept stores the list in its shown order, together with the
 * details, through WriteMovieFiles; a database error keeps the dialog open. The file chooser is
 * held in the chooseFiles member, which the constructor sets to a file dialog.
 */
#include "reports/windows/FileAssociation.h"

#include "core/GlobalFunctions.h"
#include "core/MediaInfo.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/FbError.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Settings section where the last folder files were added from is kept, under "LastVideoFileDir".
const QString kEditorSection = QStringLiteral("Movie Editor");

// Turns a typed "X" into the "x" of "720x576".
class VideoSizeValidator : public QRegularExpressionValidator
{
public:
    explicit VideoSizeValidator(QObject *parent)
        : QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9x]*")), parent)
    {}
    // The pattern allows only a lower-case x, so an upper-case X is replaced before the check and
    // "720X576" is accepted as "720x576".
    State validate(QString &input, int &pos) const override
    {
        input.replace(QLatin1Char('X'), QLatin1Char('x'));
        return QRegularExpressionValidator::validate(input, pos);
    }
};

} // namespace

TFileAssociation_frm::TFileAssociation_frm(QWidget *parent, FbConnection &db, double movieId)
    : QDialog(parent)
    , m_db(db)
    , m_movieId(movieId)
    , m_files(new QListWidget(this))
{
    setObjectName(QStringLiteral("TFileAssociation_frm"));
    setWindowTitle(GetText(1597));
    resize(640, 460);
    m_files->setObjectName(QStringLiteral("lbFiles"));
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_files->setDragDropMode(QAbstractItemView::InternalMove);

    auto *buttons = new QVBoxLayout;
    const auto button = [&](const QString &caption, const char *name, auto handler) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
    };
    button(GetText(114) + QStringLiteral("..."), "bAdd", [this] { addClick(); });
    button(GetText(145), "bRemove", [this] { removeClick(); });
    button(GetText(304), "bMoveUp", [this] { moveSelected(-1); });
    button(GetText(305), "bMoveDown", [this] { moveSelected(1); });
    buttons->addStretch(1);
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(m_files, 1);
    listRow->addLayout(buttons);

    auto *frame = new QGroupBox(GetText(1622), this);
    auto *form = new QFormLayout(frame);
    // One digits-only validator, owned by the dialog, is shared by every numeric field.
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    // Each row gives the language text used as label and lookup key, the maximum length, the unit
    // shown after the edit, and whether only digits are allowed; the video size (1609) gets its
    // own validator instead.
    const struct
    {
        int text;
        int maxLength;
        const char *unit;
        bool digitsOnly;
    } fields[] = {{1607, 20, "", false},   {1608, 25, "", false},   {1609, 11, "", false}, {1610, 15, "bps", true},
                  {1830, 15, "bps", true}, {1611, 15, "fps", true}, {1612, 15, "", false}, {1613, 15, "bits", true}};
    for (const auto &f : fields) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edDetail%1").arg(f.text));
        edit->setMaxLength(f.maxLength);
        if (f.digitsOnly)
            edit->setValidator(digits);
        else if (f.text == 1609)
            edit->setValidator(new VideoSizeValidator(edit));
        // field() finds an edit by its text number, so details() and showDetails() need all eight
        // numbers in this table.
        m_fields.append({f.text, edit});
        auto *row = new QHBoxLayout;
        row->addWidget(edit);
        if (*f.unit)
            row->addWidget(new QLabel(QString::fromLatin1(f.unit), this));
        form->addRow(GetText(f.text) + QLatin1Char(':'), row);
    }

    auto *box = new QDialogButtonBox(this);
    box->addButton(GetText(1), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("bOK"));
    box->addButton(GetText(2), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("bCancel"));
    connect(box, &QDialogButtonBox::accepted, this, &TFileAssociation_frm::accept);
    connect(box, &QDialogButtonBox::rejected, this, &TFileAssociation_frm::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(listRow, 1);
    layout->addWidget(frame);
    layout->addWidget(box);

    chooseFiles = [this](const QString &startFolder) {
        return QFileDialog::getOpenFileNames(this, GetText(1599), startFolder, GetText(1598) + QStringLiteral(" (*)"));
    };

    MovieFileDetails details;
    QStringList files;
    // The result is not checked; the dialog shows whatever details and files hold afterwards.
    ReadMovieFiles(m_db, m_movieId, &details, &files);
    showDetails(details);
    m_files->addItems(files);
}

// A linear search over the eight fields; nullptr for a number not in the table.
QLineEdit *TFileAssociation_frm::field(int languageText) const
{
    for (const auto &[text, edit] : m_fields) {
        if (text == languageText)
            return edit;
    }
    return nullptr;
}

// The order follows MovieFileDetails: codec, format, video size, bit rate, maximum bit rate, frame
// rate, standard, resolution.
MovieFileDetails TFileAssociation_frm::details() const
{
    return {field(1607)->text(), field(1608)->text(), field(1609)->text(), field(1610)->text(),
            field(1830)->text(), field(1611)->text(), field(1612)->text(), field(1613)->text()};
}

void TFileAssociation_frm::showDetails(const MovieFileDetails &d)
{
    field(1607)->setText(d.codecName);
    field(1608)->setText(d.format);
    field(1609)->setText(d.videoSize);
    field(1610)->setText(d.bitRate);
    field(1830)->setText(d.maxBitRate);
    field(1611)->setText(d.frameRate);
    field(1612)->setText(d.standard);
    field(1613)->setText(d.resolution);
}

void TFileAssociation_frm::addFiles(const QStringList &chosen)
{
    if (chosen.isEmpty())
        return;
    QStringList list;
    for (int i = 0; i < m_files->count(); ++i)
        list << m_files->item(i)->text();
    // New paths are appended after the existing ones, so only the tail is added: with 2 rows and 3
    // chosen, one already listed, updated has 4 entries and rows 2 and 3 are added.
    const QStringList updated = AddedVideoFiles(list, chosen);
    for (qsizetype i = list.size(); i < updated.size(); ++i)
        m_files->addItem(updated.at(i));
    MediaInfoReader reader;
    if (!reader.isAvailable())
        return;
    BusyCursor busy;
    VideoFileData data;
    // Only the first chosen file is read, even when it was already in the list.
    if (ReadVideoFileData(reader, chosen.constFirst(), &data)) {
        MovieFileDetails d = details();
        FillEmptyDetails(&d, data);
        showDetails(d);
    }
}

void TFileAssociation_frm::addClick()
{
    const QStringList chosen = chooseFiles(ReadSettingString(QStringLiteral("LastVideoFileDir"), kEditorSection));
    if (chosen.isEmpty())
        return;
    // The next add opens in the folder of the first chosen file.
    WriteSettingString(QStringLiteral("LastVideoFileDir"), kEditorSection,
                       QFileInfo(chosen.constFirst()).absolutePath());
    addFiles(chosen);
}

void TFileAssociation_frm::removeClick()
{
    // Deleting an item also removes it from the list widget.
    qDeleteAll(m_files->selectedItems());
}

void TFileAssociation_frm::moveSelected(int step)
{
    const int count = m_files->count();
    // Walk away from the end the entries move to, so each moves past an unselected one only.
    for (int k = 0; k < count; ++k) {
        // Moving up walks from the top and moving down from the bottom. With rows A B C D, B and C
        // selected, and step -1, B goes above A, then C goes above A, giving B C A D.
        const int row = step < 0 ? k : count - 1 - k;
        const int target = row + step;
        // A selected row at the edge, or next to another selected row that could not move, stays,
        // so a block never reorders itself.
        if (!m_files->item(row)->isSelected() || target < 0 || target >= count || m_files->item(target)->isSelected())
            continue;
        QListWidgetItem *item = m_files->takeItem(row);
        m_files->insertItem(target, item);
        // Taking the item out drops its selection; it is selected again so repeated clicks keep
        // moving the same rows.
        item->setSelected(true);
    }
}

void TFileAssociation_frm::accept()
{
    QStringList files;
    for (int i = 0; i < m_files->count(); ++i)
        files << m_files->item(i)->text();
    try {
        // The list order is stored as the play order.
        WriteMovieFiles(m_db, m_movieId, details(), files);
    } catch (const FbError &error) {
        ShowErrorBox(GetText(Txt::MovieFilesNotStored), QString(), error.message());
        // Returning here keeps the dialog open with the user's edits.
        return;
    }
    QDialog::accept();
}
