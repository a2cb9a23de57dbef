/*
 * A modal editor for a filter's four rows in caption form. The constructor builds each row's
 * field, operator and value controls from the stored captions. updateRows then keeps them
 * consistent: rows after the first are enabled only with a connective, and a value edit is cleared
 * and disabled under an empty test. rows() reads the controls back, and OKClick checks that set
 * before accepting. EditFilterRows copies the set into the caller's only when the dialog is
 * accepted, so Cancel leaves the caller's set as it was.
 */
#include "views/windows/FilterRowsDialog.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "views/FieldCatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A stored value longer than the column keeps would be cut by the database.
constexpr int kValueLength = 30;
// The spin box starts here when the stored set has no limit (0), so ticking the box offers 50.
constexpr int kDefaultLimit = 50;

// Selects the item whose text equals the wanted one without regard to case; else the first.
void selectItem(QComboBox *box, const QString &wanted)
{
    // The index defaults to 0, so an empty wanted text, or one that no item matches, selects the
    // first item. The empty check also keeps an empty wanted text from matching an empty item.
    int index = 0;
    for (int i = 0; i < box->count(); ++i) {
        if (!wanted.isEmpty() && box->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    }
    box->setCurrentIndex(index);
}

// These are the operators that take no value. They are compared by caption because the operator
// box holds captions.
bool isEmptyTest(const QString &caption)
{
    return caption == OperatorCaption(FilterOperator::IsEmpty) ||
           caption == OperatorCaption(FilterOperator::IsNotEmpty);
}

} // namespace

TFilterRows_frm::TFilterRows_frm(ViewKind kind, const FilterRowSet &captions, QWidget *parent)
    : QDialog(parent)
    , m_kind(kind)
    , m_condition(new QComboBox(this))
    , m_limitBox(new QCheckBox(GetText(Txt::LimitResults), this))
    , m_limit(new QSpinBox(this))
    , m_ok(new QPushButton(GetText(Txt::Ok), this))
{
    setObjectName(QStringLiteral("TFilterRows_frm"));
    setWindowTitle(GetText(Txt::FilterButton));
    auto *grid = new QGridLayout;
    const QStringList fields = OfferedFieldCaptions(kind);
    // A row with no stored field starts on the name caption for persons and on the title for other
    // kinds. If that caption is not offered, selectItem falls back to the first field.
    const QString firstUse = GetText(kind == ViewKind::Persons ? Txt::NameCaption : Txt::Title);
    for (int i = 0; i < FilterRowSet::RowCount; ++i) {
        RowControls &controls = m_rows[i];
        controls.field = new QComboBox(this);
        controls.field->addItems(fields);
        controls.op = new QComboBox(this);
        controls.op->addItems(OperatorCaptions());
        controls.value = new QLineEdit(this);
        controls.value->setMaxLength(kValueLength);
        const FilterRow &stored = captions.rows[i];
        selectItem(controls.field, stored.field.isEmpty() ? firstUse : stored.field);
        selectItem(controls.op, stored.op);
        controls.value->setText(stored.value);
        grid->addWidget(controls.field, i, 0);
        grid->addWidget(controls.op, i, 1);
        grid->addWidget(controls.value, i, 2);
        grid->setColumnStretch(2, 1);
        // Each operator change reruns updateRows, because an empty test disables the row's value.
        connect(controls.op, &QComboBox::currentIndexChanged, this, &TFilterRows_frm::updateRows);
    }
    m_condition->addItems(ConditionCaptions());
    selectItem(m_condition, ConditionCaption(captions.condition));
    // The connective decides whether rows 2 to 4 are enabled at all.
    connect(m_condition, &QComboBox::currentIndexChanged, this, &TFilterRows_frm::updateRows);

    m_limit->setRange(1, 500);
    // A limit of 0 means none. Stored 0 leaves the box unticked with 50 hidden behind it; stored
    // 120 ticks the box and shows 120.
    m_limit->setValue(captions.sqlLimit > 0 ? captions.sqlLimit : kDefaultLimit);
    m_limitBox->setChecked(captions.sqlLimit > 0);
    m_limit->setVisible(m_limitBox->isChecked());
    // The spin box is visible only while the box is ticked.
    connect(m_limitBox, &QCheckBox::toggled, m_limit, &QWidget::setVisible);

    auto *conditionRow = new QHBoxLayout;
    conditionRow->addWidget(new QLabel(GetText(Txt::JoinRowsWith) + QLatin1Char(':'), this));
    conditionRow->addWidget(m_condition);
    conditionRow->addStretch();
    auto *limitRow = new QHBoxLayout;
    limitRow->addWidget(m_limitBox);
    limitRow->addWidget(m_limit);
    limitRow->addStretch();
    auto *hints = new QLabel(GetText(Txt::WildcardHelp) + QLatin1Char(' ') + GetText(Txt::WildcardAny) +
                                 QLatin1Char(' ') + GetText(Txt::WildcardOne),
                             this);
    hints->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(new QPushButton(GetText(Txt::Cancel), this), QDialogButtonBox::RejectRole);
    connect(m_ok, &QPushButton::clicked, this, &TFilterRows_frm::OKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(conditionRow);
    layout->addLayout(limitRow);
    layout->addWidget(hints);
    layout->addWidget(buttons);
    resize(620, sizeHint().height());
    // Run once so the starting controls already follow the row rules before the dialog is shown.
    updateRows();
}

void TFilterRows_frm::updateRows()
{
    // The first item of the connective list counts as no connective. Any later item joins the
    // rows, which enables rows 2 to 4.
    const bool joined = m_condition->currentIndex() > 0;
    for (int i = 0; i < FilterRowSet::RowCount; ++i) {
        RowControls &controls = m_rows[i];
        const bool rowUsed = i == 0 || joined;
        controls.field->setEnabled(rowUsed);
        controls.op->setEnabled(rowUsed);
        const bool valueUsed = rowUsed && !isEmptyTest(controls.op->currentText());
        // Clearing drops the typed text. Enabling the row again does not bring it back.
        if (!valueUsed)
            controls.value->clear();
        controls.value->setEnabled(valueUsed);
    }
}

FilterRowSet TFilterRows_frm::rows() const
{
    FilterRowSet set;
    for (int i = 0; i < FilterRowSet::RowCount; ++i) {
        set.rows[i].field = m_rows[i].field->currentText();
        set.rows[i].op = m_rows[i].op->currentText();
        // A disabled value is read as an empty string, so the set never carries a value for a row
        // that the dialog has switched off.
        set.rows[i].value = m_rows[i].value->isEnabled() ? m_rows[i].value->text() : QString();
    }
    // The connective is stored as the word that matches its caption, not as the caption itself.
    set.condition = ConditionWord(m_condition->currentText());
    // An unticked box stores 0, which the constructor reads back as no limit.
    set.sqlLimit = m_limitBox->isChecked() ? m_limit->value() : 0;
    return set;
}

void TFilterRows_frm::OKClick()
{
    QString refusal;
    // The check runs on the rows exactly as they stand. On refusal the message is shown and the
    // dialog stays open, so the rows can be corrected.
    if (!CheckFilterRows(m_kind, rows(), false, &refusal)) {
        userInterface().showMessage(MessageKind::Information, refusal, MessageButtons::Ok);
        return;
    }
    accept();
}

bool EditFilterRows(QWidget *parent, ViewKind kind, FilterRowSet &captions)
{
    TFilterRows_frm dialog(kind, captions, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The rows are read after exec returns, while the dialog object still exists, and only on
    // acceptance.
    captions = dialog.rows();
    return true;
}
