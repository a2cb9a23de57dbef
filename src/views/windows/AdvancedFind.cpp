/*
 * A modal dialog that edits a FilterRowSet: several rows of field, operator and value joined by
 * one condition, with an optional limit on the rows read. showSet fills the widgets from the set
 * in a fixed order: fields, lookup lists and values, then operators and the condition, whose
 * handlers enable or clear the values. cmd_OKClick gathers the widgets into a new set through
 * shownRows. If FindNowRefusal objects, it shows the refusal; otherwise it writes the set back to
 * the caller's set and accepts. ShowAdvancedFind runs the dialog and returns true only on
 * acceptance.
 */
#include "views/windows/AdvancedFind.h"

#include "core/GlobalFunctions.h"
#include "core/Help.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "views/AdvancedFind.h"
#include "views/FieldCatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The limit offered when none is stored; the spin edit allows 1 to 500.
constexpr int kDefaultLimit = 50;
// A user view keeps each value in a column of this length.
constexpr int kStoredValueLength = 30;

// Selects the first item whose text equals the wanted one without regard to case; else the first.
void selectItem(QComboBox *box, const QString &wanted)
{
    // Falls back to index 0 when nothing matches or the wanted text is empty; a box without items
    // gets -1.
    int index = 0;
    for (int i = 0; !wanted.isEmpty() && i < box->count(); ++i) {
        if (box->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    }
    box->setCurrentIndex(box->count() > 0 ? index : -1);
}

bool isEmptyTest(const QString &operatorCaption)
{
    // Emptiness tests need no value. A caption that does not parse counts as needing one.
    FilterOperator op;
    return ParseFilterOperator(operatorCaption, &op) &&
           (op == FilterOperator::IsEmpty || op == FilterOperator::IsNotEmpty);
}

} // namespace

TAdvancedFind_frm::TAdvancedFind_frm(FbConnection &db, ViewKind kind, FilterRowSet &set, Use use, QWidget *parent)
    : QDialog(parent)
    , cbx_Condition(new QComboBox(this))
    , cbSqlLimit(new QCheckBox(GetText(Txt::LimitResults), this))
    , seSqlLimit(new QSpinBox(this))
    , cmd_OK(new QPushButton(GetText(use == Use::Find ? Txt::FindNow : Txt::Ok), this))
    , cmd_Cancel(new QPushButton(GetText(Txt::Cancel), this))
    , cmd_Help(new QPushButton(GetText(Txt::Help), this))
    , m_db(db)
    , m_kind(kind)
    , m_set(set)
{
    setObjectName(QStringLiteral("TAdvancedFind_frm"));
    setWindowTitle(GetText(Txt::AdvancedFindCaption));

    auto *rows = new QGridLayout;
    const QStringList fields = OfferedFieldCaptions(kind);
    for (int i = 0; i < Rows; ++i) {
        cbx_Field[i] = new QComboBox(this);
        cbx_Field[i]->setObjectName(QStringLiteral("cbx_Field%1").arg(i + 1));
        // The rows after the first may stay unused: an empty field leaves them out of the search.
        if (i > 0)
            cbx_Field[i]->addItem(QString());
        cbx_Field[i]->addItems(fields);
        cbx_Operator[i] = new QComboBox(this);
        cbx_Operator[i]->setObjectName(QStringLiteral("cbx_Operator%1").arg(i + 1));
        cbx_Operator[i]->addItems(OperatorCaptions());
        txt_Value[i] = new QLineEdit(this);
        txt_Value[i]->setObjectName(QStringLiteral("txt_Value%1").arg(i + 1));
        cbx_Lookup[i] = new QComboBox(this);
        cbx_Lookup[i]->setObjectName(QStringLiteral("cbx_Lookup%1").arg(i + 1));
        cbx_Lookup[i]->setEditable(true);
        cbx_Lookup[i]->setInsertPolicy(QComboBox::NoInsert);
        if (use == Use::EditOnly) {
            // Only when editing a stored set are the values capped at the stored column length.
            txt_Value[i]->setMaxLength(kStoredValueLength);
            cbx_Lookup[i]->lineEdit()->setMaxLength(kStoredValueLength);
        }
        // The value edit and the lookup list take the same place; the field decides which shows.
        m_valuePlaces[i] = new QStackedWidget(this);
        m_valuePlaces[i]->addWidget(txt_Value[i]);
        m_valuePlaces[i]->addWidget(cbx_Lookup[i]);
        // Pinned to the edit's height, so the row does not change height when the lookup page
        // shows.
        m_valuePlaces[i]->setFixedHeight(txt_Value[i]->sizeHint().height());
        rows->addWidget(cbx_Field[i], i, 0);
        rows->addWidget(cbx_Operator[i], i, 1);
        rows->addWidget(m_valuePlaces[i], i, 2);
    }
    rows->setColumnMinimumWidth(0, 170);
    rows->setColumnMinimumWidth(2, 220);
    rows->setColumnStretch(2, 1);

    cbx_Condition->setObjectName(QStringLiteral("cbx_Condition"));
    cbx_Condition->addItems(ConditionCaptions());
    seSqlLimit->setRange(1, 500);
    seSqlLimit->setValue(kDefaultLimit);
    // Hidden until the limit box is checked.
    seSqlLimit->setVisible(false);

    auto *conditionRow = new QHBoxLayout;
    conditionRow->addWidget(new QLabel(GetText(Txt::JoinRowsWith) + QLatin1Char(':'), this));
    conditionRow->addWidget(cbx_Condition);
    conditionRow->addStretch();
    auto *limitRow = new QHBoxLayout;
    limitRow->addWidget(cbSqlLimit);
    limitRow->addWidget(seSqlLimit);
    limitRow->addStretch();
    auto *hints = new QVBoxLayout;
    hints->setSpacing(0);
    for (const int text : {Txt::WildcardHelp, Txt::WildcardAny, Txt::WildcardOne})
        hints->addWidget(new QLabel(GetText(text), this));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmd_Help);
    buttons->addStretch();
    buttons->addWidget(cmd_OK);
    buttons->addWidget(cmd_Cancel);
    cmd_OK->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addLayout(conditionRow);
    layout->addLayout(limitRow);
    layout->addLayout(hints);
    layout->addStretch();
    layout->addLayout(buttons);

    // Runs before the connections below, so the selections made while filling do not call the
    // handlers. showSet calls FieldLeave and the condition handler itself, in the order it needs.
    showSet();

    for (int i = 0; i < Rows; ++i) {
        connect(cbx_Field[i], &QComboBox::currentIndexChanged, this, [this, i] {
            FieldLeave(i);
            OperatorChange(i);
        });
        connect(cbx_Operator[i], &QComboBox::currentIndexChanged, this, [this, i] { OperatorChange(i); });
    }
    connect(cbx_Condition, &QComboBox::currentIndexChanged, this, &TAdvancedFind_frm::cbx_ConditionChange);
    connect(cbSqlLimit, &QCheckBox::clicked, this, &TAdvancedFind_frm::cbSqlLimitClick);
    connect(cmd_OK, &QPushButton::clicked, this, &TAdvancedFind_frm::cmd_OKClick);
    connect(cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmd_Help, &QPushButton::clicked, this, &TAdvancedFind_frm::cmd_HelpClick);

    // A fixed size that holds the spin edit when it shows.
    seSqlLimit->setVisible(true);
    // At least 600 pixels wide, measured with the spin edit shown so it later fits.
    setFixedSize(sizeHint().expandedTo(QSize(600, 0)));
    // Hidden again unless showSet checked the limit.
    seSqlLimit->setVisible(cbSqlLimit->isChecked());
}

void TAdvancedFind_frm::showSet()
{
    // First use means the first row has no field. Then every movies row starts at the title, the
    // first persons row at the name, and other rows at their first item (the empty item for rows
    // after the first).
    const bool firstUse = m_set.rows[0].field.isEmpty();
    for (int i = 0; i < Rows; ++i) {
        QString field = m_set.rows[i].field;
        if (firstUse && m_kind == ViewKind::Movies)
            field = GetText(Txt::Title);
        else if (firstUse && i == 0 && m_kind == ViewKind::Persons)
            field = GetText(Txt::NameCaption);
        selectItem(cbx_Field[i], field);
    }
    // Once all fields are chosen, each row's lookup list is loaded and its value widget picked.
    for (int i = 0; i < Rows; ++i)
        FieldLeave(i);
    // Lookup values: the position fields keep the chosen position, the others the chosen text.
    for (int i = 0; i < Rows; ++i) {
        if (!rowShowsLookup(i))
            continue;
        const QString stored = m_set.rows[i].value;
        // Position fields store the item index as text, e.g. "2" selects the third item. A
        // non-number or an index out of range leaves FieldLeave's choice.
        if (IsPositionField(cbx_Field[i]->currentText())) {
            bool isNumber = false;
            const int position = stored.trimmed().toInt(&isNumber);
            if (isNumber && position >= 0 && position < cbx_Lookup[i]->count())
                cbx_Lookup[i]->setCurrentIndex(position);
        } else if (const int index = cbx_Lookup[i]->findText(stored, Qt::MatchFixedString); index >= 0) {
            cbx_Lookup[i]->setCurrentIndex(index);
        } else {
            // A name typed into the list (a pattern, or one the collection no longer holds).
            cbx_Lookup[i]->setEditText(stored);
        }
    }
    for (int i = 0; i < Rows; ++i)
        selectItem(cbx_Operator[i], m_set.rows[i].op);
    selectItem(cbx_Condition, ConditionCaption(m_set.condition));
    cbx_ConditionChange();
    for (int i = 0; i < Rows; ++i) {
        // Text values go in last, and only into enabled edits, since the handlers above clear the
        // others.
        if (txt_Value[i]->isEnabled())
            txt_Value[i]->setText(m_set.rows[i].value);
    }
    // A limit of 0 means none, and the box stays unchecked.
    if (m_set.sqlLimit > 0) {
        seSqlLimit->setValue(m_set.sqlLimit);
        cbSqlLimit->setChecked(true);
        seSqlLimit->setVisible(true);
    }
}

bool TAdvancedFind_frm::rowShowsLookup(int row) const
{
    return m_valuePlaces[row]->currentWidget() == cbx_Lookup[row];
}

bool TAdvancedFind_frm::rowUsed(int row) const
{
    // Rows after the first count only while a join condition is chosen.
    return row == 0 || !cbx_Condition->currentText().trimmed().isEmpty();
}

void TAdvancedFind_frm::FieldLeave(int row)
{
    const QString field = cbx_Field[row]->currentText();
    QComboBox *lookup = cbx_Lookup[row];
    if (!IsLookupField(field)) {
        m_valuePlaces[row]->setCurrentWidget(txt_Value[row]);
        // For a non-lookup field the lookup is reset to its first item, so its old choice is not
        // carried over.
        lookup->setCurrentIndex(lookup->count() > 0 ? 0 : -1);
        return;
    }
    // The list is reloaded from the database each time. The previous text is kept when it is still
    // present (matched with case); otherwise the first item, or -1 for an empty list.
    const QString before = lookup->currentText();
    lookup->clear();
    lookup->addItems(LookupItems(m_db, field));
    const int again = lookup->findText(before, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    lookup->setCurrentIndex(again >= 0 ? again : (lookup->count() > 0 ? 0 : -1));
    m_valuePlaces[row]->setCurrentWidget(lookup);
}

void TAdvancedFind_frm::OperatorChange(int row)
{
    // A value is needed only for a used row with a field and an operator that is no emptiness
    // test. Otherwise both value widgets are cleared and disabled.
    const bool valueUsed =
        rowUsed(row) && !cbx_Field[row]->currentText().isEmpty() && !isEmptyTest(cbx_Operator[row]->currentText());
    if (!valueUsed) {
        txt_Value[row]->clear();
        cbx_Lookup[row]->setCurrentIndex(-1);
        cbx_Lookup[row]->clearEditText();
    }
    txt_Value[row]->setEnabled(valueUsed);
    cbx_Lookup[row]->setEnabled(valueUsed);
}

void TAdvancedFind_frm::cbx_ConditionChange()
{
    const bool joined = !cbx_Condition->currentText().trimmed().isEmpty();
    // Without a condition, the rows after the first are disabled, their operators reset to the
    // first and their values cleared; their fields keep their selection. Every row's value state
    // is then worked out again, the first row last.
    for (int i = 1; i < Rows; ++i) {
        cbx_Field[i]->setEnabled(joined);
        cbx_Operator[i]->setEnabled(joined);
        if (!joined) {
            cbx_Operator[i]->setCurrentIndex(0);
            txt_Value[i]->clear();
        }
        OperatorChange(i);
    }
    OperatorChange(0);
}

void TAdvancedFind_frm::cbSqlLimitClick()
{
    if (cbSqlLimit->isChecked())
        seSqlLimit->setValue(m_set.sqlLimit > 0 ? m_set.sqlLimit : kDefaultLimit);
    seSqlLimit->setVisible(cbSqlLimit->isChecked());
}

QString TAdvancedFind_frm::rowValue(int row) const
{
    if (!rowShowsLookup(row))
        return txt_Value[row]->text();
    if (IsPositionField(cbx_Field[row]->currentText()))
        return cbx_Lookup[row]->isEnabled() ? QString::number(std::max(0, cbx_Lookup[row]->currentIndex())) : QString();
    return cbx_Lookup[row]->currentText();
}

FilterRowSet TAdvancedFind_frm::shownRows() const
{
    FilterRowSet set;
    for (int i = 0; i < Rows; ++i)
        set.rows[i] = {cbx_Field[i]->currentText(), cbx_Operator[i]->currentText(), rowValue(i)};
    set.condition = ConditionWord(cbx_Condition->currentText());
    // Without a join word the other rows lose their values but keep field and operator.
    if (set.condition.isEmpty()) {
        for (int i = 1; i < Rows; ++i)
            set.rows[i].value.clear();
    }
    // 0 stands for no limit.
    set.sqlLimit = cbSqlLimit->isChecked() ? seSqlLimit->value() : 0;
    return set;
}

void TAdvancedFind_frm::cmd_OKClick()
{
    const FilterRowSet rows = shownRows();
    // The dialog stays open after a refusal, and the caller's set is left untouched.
    if (const QString refusal = FindNowRefusal(m_kind, rows); !refusal.isEmpty()) {
        userInterface().showMessage(MessageKind::Information, refusal, MessageButtons::Ok);
        return;
    }
    // Only an accepted dialog writes back into the caller's set.
    m_set = rows;
    accept();
}

void TAdvancedFind_frm::cmd_HelpClick()
{
    OpenContextHelp(this);
}

bool ShowAdvancedFind(QWidget *parent, FbConnection &db, ViewKind kind, FilterRowSet &set, TAdvancedFind_frm::Use use)
{
    // The dialog lives on the stack, and exec runs it modally until it is accepted or rejected.
    TAdvancedFind_frm dialog(db, kind, set, use, parent);
    return dialog.exec() == QDialog::Accepted;
}
