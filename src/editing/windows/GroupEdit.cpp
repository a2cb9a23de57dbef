/*
 * Collects one field and one value, checks the value, asks for confirmation, and then hands the
 * value and the records the dialog was opened with to RunBatchEdit while a progress bar runs. The
 * field combo decides which value widget the stack shows: a checkbox for the flag field, a plain
 * line edit, or an editable combo filled from the field's lookup table. During a run, m_operation
 * points at a LongOperation that lives on OkClick's stack. running() tests that pointer, and
 * reject, closeEvent and stop use it to ask the run to stop instead of closing. showRunning
 * switches the controls and the progress panel on either side of the run.
 */
#include "editing/windows/GroupEdit.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "core/windows/OperationGuard.h"
#include "database/FbConnection.h"
#include "database/RecordHelpers.h"
#include "editing/windows/TypingRule.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Length limit shared by both value editors: the plain line edit and the combo's own line edit.
constexpr int kMaxValueLength = 128;

// Caption text for a text number with a colon appended, used for every row label of the forms.
QString withColon(int text)
{
    return GetText(text) + QLatin1Char(':');
}

// Uses the first character of the locale's decimal point, or '.' when the locale gives none. The
// same separator goes to CheckBatchValue and RunBatchEdit, so the check and the write read numbers
// alike.
QChar decimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

} // namespace

// Every widget gets the dialog, the value stack or the progress panel as its Qt parent, which owns
// and frees it. The initializer runs in the header's declaration order, so m_valueStack and
// m_progressPanel exist before the widgets placed inside them.
TGroupEdit_frm::TGroupEdit_frm(FbConnection &db, BatchContent content, const QList<BatchRecord> &records,
                               bool useAutoFormat, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_content(content)
    , m_records(records)
    , cbField(new QComboBox(this))
    , m_valueStack(new QStackedWidget(this))
    , edValue(new QLineEdit(m_valueStack))
    , cbValue(new QComboBox(m_valueStack))
    , chkWatched(new QCheckBox(GetText(Txt::MovieHasBeenWatched), m_valueStack))
    , chkKeepExisting(new QCheckBox(GetText(Txt::KeepExistingValues), this))
    , m_progressPanel(new QWidget(this))
    , lStatus(new QLabel(m_progressPanel))
    , pbProgress(new QProgressBar(m_progressPanel))
    , btnOk(new QPushButton(GetText(Txt::Ok), this))
    , btnCancel(new QPushButton(GetText(Txt::Cancel), this))
{
    setObjectName(QStringLiteral("TGroupEdit_frm"));
    setWindowTitle(GetText(Txt::BatchEditTitle));
    // Its own window during the run: its Stop button, Esc and close box stop the run.
    OperationGuard::markAsOperationWindow(this);

    auto *header =
        new QLabel(QStringLiteral("<b>%1</b><br>%2")
                       .arg(GetText(Txt::BatchEditTitle).toHtmlEscaped(), GetText(Txt::BatchEditIntro).toHtmlEscaped()),
                   this);
    header->setWordWrap(true);

    // The combo rows follow BatchFields(content) one to one; currentField maps the combo index
    // straight back into that list.
    for (const BatchField &field : BatchFields(content))
        cbField->addItem(GetText(field.text));
    edValue->setMaxLength(kMaxValueLength);
    InstallTypingRule(edValue, useAutoFormat);
    cbValue->setEditable(true);
    // Typed names are never added to the list; a name missing from the lookup table is handled by
    // acceptValue's question instead.
    cbValue->setInsertPolicy(QComboBox::NoInsert);
    cbValue->lineEdit()->setMaxLength(kMaxValueLength);
    // The stack holds the three value editors; FieldChange selects them by widget, not by index.
    m_valueStack->addWidget(edValue);
    m_valueStack->addWidget(cbValue);
    m_valueStack->addWidget(chkWatched);
    m_valueStack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *form = new QFormLayout;
    form->addRow(withColon(Txt::BatchFieldCaption), cbField);
    form->addRow(withColon(Txt::BatchNewValue), m_valueStack);
    form->addRow(QString(), chkKeepExisting);

    auto *progress = new QFormLayout(m_progressPanel);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->addRow(withColon(Txt::StatusCaption), lStatus);
    progress->addRow(withColon(Txt::Progress), pbProgress);
    // Stays hidden until showRunning(true) reveals it for a run.
    m_progressPanel->hide();

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOk, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &TGroupEdit_frm::OkClick);
    // Cancel goes through the overridden reject, so during a run it only asks for a stop.
    connect(btnCancel, &QPushButton::clicked, this, &TGroupEdit_frm::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(form);
    // The wish list gets no note; movies get one note text and any other content gets the other.
    if (content != BatchContent::WishList) {
        auto *note =
            new QLabel(GetText(content == BatchContent::Movies ? Txt::MediaFieldsNote : Txt::MovieFieldsNote), this);
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    layout->addWidget(m_progressPanel);
    layout->addStretch();
    layout->addWidget(buttons);
    resize(460, sizeHint().height());

    // The first addItem already made index 0 current, so setCurrentIndex emits nothing. The
    // explicit FieldChange call sets up the value widget for the first field.
    connect(cbField, &QComboBox::currentIndexChanged, this, &TGroupEdit_frm::FieldChange);
    cbField->setCurrentIndex(0);
    FieldChange();
}

TGroupEdit_frm::~TGroupEdit_frm() = default;

BatchField TGroupEdit_frm::currentField() const
{
    const QList<BatchField> &fields = BatchFields(m_content);
    // qBound turns an index of -1 (no selection) into the first field.
    const int index = qBound(0, cbField->currentIndex(), int(fields.size()) - 1);
    return fields.at(index);
}

void TGroupEdit_frm::FieldChange()
{
    const BatchField field = currentField();
    // Only genre fields offer keeping existing values; OkClick also ignores the checkbox for any
    // other kind.
    chkKeepExisting->setVisible(field.kind == BatchValueKind::Genre);
    if (field.kind == BatchValueKind::Flag) {
        m_valueStack->setCurrentWidget(chkWatched);
        return;
    }
    if (!field.usesList()) {
        m_valueStack->setCurrentWidget(edValue);
        return;
    }
    // The list is read from the database again on every switch to a list field. The index is set
    // to -1 so that no value is preselected.
    BusyCursor busy;
    cbValue->clear();
    cbValue->addItems(DistinctValues(m_db, field.lookupTable, QStringLiteral("NAME")));
    cbValue->setCurrentIndex(-1);
    m_valueStack->setCurrentWidget(cbValue);
}

// Maps the verdict of CheckBatchValue to the dialog. A refused number or a missing list choice
// shows a message, focuses the control to correct and returns false. A name not in the list asks
// first: Yes sets addMissingName so the run adds the name, and any other answer keeps the dialog
// open. The trailing false covers a verdict outside the listed cases.
bool TGroupEdit_frm::acceptValue(BatchEdit *edit)
{
    switch (CheckBatchValue(m_db, *edit, decimalSeparator())) {
    case BatchValueProblem::None:
        return true;
    case BatchValueProblem::NotANumber:
        userInterface().showMessage(MessageKind::Warning, GetTextWithArg(Txt::NotANumberRefused, edit->value.trimmed()),
                                    MessageButtons::Ok);
        edValue->setFocus();
        return false;
    case BatchValueProblem::NoListChoice:
        userInterface().showMessage(MessageKind::Information, GetText(Txt::ChooseFromList), MessageButtons::Ok);
        cbValue->setFocus();
        return false;
    case BatchValueProblem::NameNotInList:
        if (userInterface().showMessage(MessageKind::Confirmation,
                                        GetTextWithArg(Txt::AddNameToListQuestion, edit->value.trimmed()),
                                        MessageButtons::YesNo) != MessageAnswer::Yes) {
            cbValue->setFocus();
            return false;
        }
        edit->addMissingName = true;
        return true;
    }
    return false;
}

void TGroupEdit_frm::OkClick()
{
    // A click that arrives while a run is underway starts nothing.
    if (running())
        return;
    BatchEdit edit;
    edit.content = m_content;
    edit.field = currentField();
    // The flag is written as the text "1" or "0".
    if (edit.field.kind == BatchValueKind::Flag)
        edit.value = chkWatched->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    else
        edit.value = edit.field.usesList() ? cbValue->currentText() : edValue->text();
    edit.keepExistingValues = edit.field.kind == BatchValueKind::Genre && chkKeepExisting->isChecked();
    if (!acceptValue(&edit))
        return;
    // The question shows the number of records, for example 250 for 250 selected rows.
    if (userInterface().showMessage(MessageKind::Confirmation,
                                    GetTextWithArg(Txt::BatchEditQuestion, QString::number(m_records.size())),
                                    MessageButtons::YesNo) != MessageAnswer::Yes)
        return;

    // The operation lives only for this call. m_operation is cleared right after RunBatchEdit
    // returns, before any message box, so running() is false again and the pointer never outlives
    // the object.
    LongOperation operation(SameAttachment(m_db));
    m_operation = &operation;
    showRunning(true);
    BatchResult result;
    {
        BusyCursor busy;
        // The callback moves the bar to the count of records done and returns operation.step(),
        // through which RunBatchEdit learns of a stop request.
        result = RunBatchEdit(m_db, edit, m_records, decimalSeparator(), [this, &operation](int done) {
            pbProgress->setValue(done);
            return operation.step();
        });
    }
    m_operation = nullptr;
    // Done closes the dialog. Stopped keeps it open so the user can change the input and run
    // again. Failed and Refused disable OK.
    switch (result.outcome) {
    case BatchOutcome::Done:
        showRunning(false);
        accept();
        return;
    case BatchOutcome::Stopped:
        showRunning(false);
        userInterface().showMessage(MessageKind::Information, GetText(Txt::BatchEditStopped), MessageButtons::Ok);
        return;
    case BatchOutcome::Failed:
    case BatchOutcome::Refused:
        // Nothing was written; the dialog stays until it is closed.
        showRunning(false);
        btnOk->setEnabled(false);
        ShowErrorBox(result.failureProblem, QString(), result.error);
        return;
    }
}

// Used both before and after a run. The texts, the range and the value are reset each time. With
// 250 records the bar runs from 0 to 250 as the callback reports each count.
void TGroupEdit_frm::showRunning(bool on)
{
    btnOk->setEnabled(!on);
    cbField->setEnabled(!on);
    m_valueStack->setEnabled(!on);
    chkKeepExisting->setEnabled(!on);
    btnCancel->setText(GetText(on ? Txt::Stop : Txt::Cancel));
    lStatus->setText(GetText(Txt::BatchUpdating) + QStringLiteral("..."));
    pbProgress->setRange(0, int(m_records.size()));
    pbProgress->setValue(0);
    m_progressPanel->setVisible(on);
}

// Only records the request; the run notices it at its next step.
void TGroupEdit_frm::stop()
{
    if (m_operation)
        m_operation->requestStop();
}

void TGroupEdit_frm::reject()
{
    // While a run is underway, Esc, Cancel and the Stop text on that button only stop it, and the
    // dialog stays open.
    if (running()) {
        stop();
        return;
    }
    QDialog::reject();
}

void TGroupEdit_frm::closeEvent(QCloseEvent *event)
{
    // The close box behaves like Stop during a run: the event is ignored so the window stays.
    if (running()) {
        stop();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
