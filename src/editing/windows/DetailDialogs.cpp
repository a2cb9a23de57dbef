/*
 * Builds the editor's detail dialogs for a movie's awards and their recipients, technical data,
 * episodes, soundtrack titles and audio formats, plus a one-line list prompt, and registers them
 * as handlers keyed by EditorDialog values. The dialogs read and write through the main connection
 * returned by db(). A database failure while loading falls back to empty fields or defaults, while
 * a failed save shows an error box and keeps the dialog open. A negative index or id given to a
 * constructor means a new record: the award and technical data dialogs then reserve the next index
 * at construction. The handlers in RegisterEditorListDialogs return whether something was changed.
 */
#include "editing/windows/DetailDialogs.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/FbError.h"
#include "database/RecordHelpers.h"
#include "editing/CastCrew.h"
#include "editing/EditorLinks.h"
#include "editing/LookupLists.h"
#include "editing/MovieEditor.h"
#include "editing/windows/EditLookup.h"
#include "editing/windows/EditorDialogs.h"
#include "editing/windows/FormFillers.h"
#include "editing/windows/MediaTypes.h"
#include "editing/windows/NewMovieGroup.h"
#include "editing/windows/TypingRule.h"
#include "online/IMDBConstantsUnit.h"
#include "online/IMDBHelperClassUnit.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Every database call in this file goes through this one main connection of DM1.
FbConnection &db()
{
    return DM1().MainConnection;
}

// The box always carries the DetailNotChanged caption, with the database error's own message as
// the detail text.
void showError(const FbError &error)
{
    ShowErrorBox(GetText(Txt::DetailNotChanged), QString(), error.message());
}

// An editable drop-down whose list holds only the values put there by code, because NoInsert keeps
// typed text from being appended when Enter is pressed; maxLength caps what can be typed.
QComboBox *dropDown(int maxLength, bool useAutoFormat)
{
    auto *box = new QComboBox;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(maxLength);
    // The typing rule applies auto-formatting only when useAutoFormat is set.
    InstallTypingRule(box->lineEdit(), useAutoFormat);
    return box;
}

// Plain text field with the same length cap and typing rule as dropDown.
QLineEdit *textField(int maxLength, bool useAutoFormat)
{
    auto *edit = new QLineEdit;
    edit->setMaxLength(maxLength);
    InstallTypingRule(edit, useAutoFormat);
    return edit;
}

// Replaces the choices of a drop-down and keeps what is typed.
void setChoices(QComboBox *box, const QStringList &values)
{
    const QString text = box->currentText();
    // The blocker matters because clear() also empties the edit text: without it, the
    // editTextChanged handlers that enable OK or Add would briefly see an empty text and react to
    // it.
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(values);
    // Restores the text saved before clearing, so narrowing the choices never discards what the
    // user typed.
    box->setEditText(text);
}

// The value is trimmed and passed through QuotedStr before it becomes the filter value of
// DistinctValuesWhere.
QStringList distinctWhere(const QString &table, const QString &column, const QString &whereColumn, const QString &value)
{
    return DistinctValuesWhere(db(), table, column, whereColumn, QuotedStr(value.trimmed()));
}

// The OK button is handed back through ok so the caller can enable it only for valid input;
// accepted and rejected go to accept and reject, which end in the dialog's own done() override.
QDialogButtonBox *okCancel(QDialog *dialog, QPushButton **ok)
{
    auto *buttons = new QDialogButtonBox;
    *ok = buttons->addButton(GetText(Txt::Ok), QDialogButtonBox::AcceptRole);
    (*ok)->setObjectName(QStringLiteral("btnOK"));
    // Cancel has RejectRole, so it reaches done() with a result other than Accepted.
    buttons->addButton(GetText(Txt::Cancel), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The "&Add" and "Close" buttons below the fields of a dialog that adds several items in a row.
QPushButton *addAndCloseRow(QDialog *dialog, QFormLayout *form, QPushButton **add)
{
    *add = new QPushButton(GetText(Txt::AddButton));
    (*add)->setObjectName(QStringLiteral("btnAdd"));
    (*add)->setDefault(true);
    // Close is not auto-default, so Enter keeps triggering Add, the default button, while several
    // items are entered in a row.
    auto *close = new QPushButton(GetText(Txt::Close));
    close->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(*add);
    buttons->addWidget(close);
    // The layout is installed on the dialog here, so callers must not give the dialog another
    // top-level layout.
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Close is returned unconnected: the recipient dialog wires it to reject, the audio format
    // dialog to accept.
    return close;
}

// Read when a handler opens a dialog, so a changed option takes effect the next time a dialog
// opens.
bool autoFormat()
{
    return ReadOptionBool(Option::UseAutoFormat);
}

} // namespace

// --- Awards ---

TAddAwards_frm::TAddAwards_frm(double movieId, int autoIndex, bool useAutoFormat, QWidget *parent)
    : QDialog(parent)
    , FCurrentMovieID(movieId)
    , FNew(autoIndex < 0)
    , FUseAutoFormat(useAutoFormat)
{
    // Awards dialog: organization narrows the award names, the name narrows the categories, and
    // recipients are stored immediately under FAutoIndex, apart from the award's own fields.
    setObjectName(QStringLiteral("TAddAwards_frm"));
    setWindowTitle(GetText(FNew ? Txt::NewAwardCaption : Txt::AwardPropertiesCaption));
    cbOrganization = dropDown(100, useAutoFormat);
    cbOrganization->setObjectName(QStringLiteral("cbOrganization"));
    // Organization choices are all distinct organizations in MOVIEAWARDS; the empty edit text
    // keeps the first of them from being preselected.
    cbOrganization->addItems(DistinctValues(db(), QStringLiteral("MOVIEAWARDS"), QStringLiteral("ORGANIZATION")));
    cbOrganization->setEditText(QString());
    cbName = dropDown(100, useAutoFormat);
    cbName->setObjectName(QStringLiteral("cbName"));
    edYear = new QLineEdit;
    edYear->setObjectName(QStringLiteral("edYear"));
    edYear->setMaxLength(4);
    // Wide enough for five zero digits plus margin, since the year takes at most four characters.
    edYear->setMaximumWidth(edYear->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    cbCategory = dropDown(80, useAutoFormat);
    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    edNote = textField(150, useAutoFormat);
    edNote->setObjectName(QStringLiteral("edNote"));
    rbNominated = new QRadioButton(GetText(Txt::AwardNominated));
    rbWon = new QRadioButton(GetText(Txt::AwardWon));
    // A new award starts as a nomination.
    rbNominated->setChecked(true);
    // Two columns, name and note; reloadRecipients stores each person's id in the UserRole of the
    // name cell.
    grdRecipients = new QTableWidget(0, 2);
    grdRecipients->setObjectName(QStringLiteral("grdRecipients"));
    grdRecipients->setHorizontalHeaderLabels({GetText(Txt::NameCaption), GetText(Txt::NoteCaption)});
    grdRecipients->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells are read-only; recipients change only through the add, properties and remove commands.
    grdRecipients->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRecipients->verticalHeader()->hide();
    grdRecipients->horizontalHeader()->setStretchLastSection(true);
    auto *add = new QPushButton(GetText(Txt::AddButton) + QStringLiteral("..."));
    auto *properties = new QPushButton(GetText(Txt::PropertiesCaption));
    auto *remove = new QPushButton(GetText(Txt::Remove));
    // None of these is auto-default, so Enter still reaches OK.
    for (QPushButton *b : {add, properties, remove})
        b->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(FieldCaption(Txt::OrganizationCaption), cbOrganization);
    form->addRow(FieldCaption(Txt::AwardNameCaption), cbName);
    form->addRow(FieldCaption(Txt::YearCaption), edYear);
    form->addRow(FieldCaption(Txt::CategoryCaption), cbCategory);
    form->addRow(FieldCaption(Txt::NoteCaption), edNote);
    auto *result = new QHBoxLayout;
    result->addWidget(rbNominated);
    result->addWidget(rbWon);
    result->addStretch();
    form->addRow(FieldCaption(Txt::ResultCaption), result);
    auto *recipientButtons = new QVBoxLayout;
    recipientButtons->addWidget(add);
    recipientButtons->addWidget(properties);
    recipientButtons->addWidget(remove);
    recipientButtons->addStretch();
    auto *recipientRow = new QHBoxLayout;
    recipientRow->addWidget(grdRecipients, 1);
    recipientRow->addLayout(recipientButtons);
    form->addRow(GetText(Txt::RecipientsCaption) + QLatin1Char(':'), recipientRow);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addWidget(okCancel(this, &btnOK));
    resize(520, 420);

    // A recipient's commands act on the chosen row: without one there is nothing to open or remove.
    const auto chosenRecipient = [this, properties, remove] {
        const bool chosen = grdRecipients->currentRow() >= 0 && grdRecipients->rowCount() > 0;
        properties->setEnabled(chosen);
        remove->setEnabled(chosen);
    };
    chosenRecipient();
    connect(grdRecipients, &QTableWidget::currentCellChanged, this, chosenRecipient);
    // A reload can shrink the table without changing the current cell, so row removal also
    // refreshes the buttons.
    connect(grdRecipients->model(), &QAbstractItemModel::rowsRemoved, this, chosenRecipient);
    connect(add, &QPushButton::clicked, this, &TAddAwards_frm::AddRecipientClick);
    connect(properties, &QPushButton::clicked, this, &TAddAwards_frm::RecipientPropertiesClick);
    connect(remove, &QPushButton::clicked, this, &TAddAwards_frm::RemoveRecipientClick);
    connect(grdRecipients, &QTableWidget::cellDoubleClicked, this, &TAddAwards_frm::RecipientPropertiesClick);
    // Finishing the organization refills the name choices; finishing the name refills the category
    // choices.
    connect(cbOrganization->lineEdit(), &QLineEdit::editingFinished, this, &TAddAwards_frm::fillNames);
    connect(cbName->lineEdit(), &QLineEdit::editingFinished, this, &TAddAwards_frm::fillCategories);
    // OK follows the organization alone, the only field done() requires.
    connect(cbOrganization, &QComboBox::editTextChanged, this,
            [this](const QString &text) { btnOK->setEnabled(!text.trimmed().isEmpty()); });

    try {
        // A new award reserves the next index now, so recipients added before OK already belong to
        // it; if the lookup fails the index falls back to 1.
        FAutoIndex = FNew ? NextAwardIndex(db(), movieId) : autoIndex;
        if (!FNew) {
            // Only the record whose autoIndex matches is copied into the fields; if none matches
            // they stay empty.
            for (const AwardRecord &award : MovieAwards(db(), movieId)) {
                if (award.autoIndex != autoIndex)
                    continue;
                cbOrganization->setEditText(award.organization);
                cbName->setEditText(award.name);
                // A year of 0 is shown as an empty field, which done() turns back into 0.
                if (award.year > 0)
                    edYear->setText(QString::number(award.year));
                cbCategory->setEditText(award.category);
                edNote->setText(award.note);
                (award.won ? rbWon : rbNominated)->setChecked(true);
            }
        }
    } catch (const FbError &) {
        FAutoIndex = 1;
    }
    // Both choice lists are narrowed only when an organization and a name are already known, which
    // in practice means an existing award was loaded.
    if (!cbOrganization->currentText().trimmed().isEmpty() && !cbName->currentText().trimmed().isEmpty()) {
        fillNames();
        fillCategories();
    }
    btnOK->setEnabled(!cbOrganization->currentText().trimmed().isEmpty());
    reloadRecipients();
}

void TAddAwards_frm::fillNames()
{
    // Names are filtered by the organization as typed, trimmed and quoted by distinctWhere.
    setChoices(cbName, distinctWhere(QStringLiteral("MOVIEAWARDS"), QStringLiteral("NAME"),
                                     QStringLiteral("ORGANIZATION"), cbOrganization->currentText()));
}

void TAddAwards_frm::fillCategories()
{
    // Categories are filtered by the award name alone, not by organization as well.
    setChoices(cbCategory, distinctWhere(QStringLiteral("MOVIEAWARDS"), QStringLiteral("CATEGORY"),
                                         QStringLiteral("NAME"), cbName->currentText()));
}

void TAddAwards_frm::reloadRecipients()
{
    QList<AwardRecipient> recipients;
    // A failed query leaves the table empty rather than showing an error.
    try {
        recipients = AwardRecipients(db(), FCurrentMovieID, FAutoIndex);
    } catch (const FbError &) {
        recipients.clear();
    }
    // Setting the row count drops rows beyond the new size; every remaining cell is then replaced
    // with fresh items.
    grdRecipients->setRowCount(int(recipients.size()));
    for (int row = 0; row < recipients.size(); ++row) {
        auto *name = new QTableWidgetItem(recipients.at(row).name);
        name->setData(Qt::UserRole, recipients.at(row).personId);
        grdRecipients->setItem(row, 0, name);
        grdRecipients->setItem(row, 1, new QTableWidgetItem(recipients.at(row).note));
    }
}

double TAddAwards_frm::selectedRecipient() const
{
    const int row = grdRecipients->currentRow();
    // Returns -1 when no row is current; otherwise the person id kept in the name cell's UserRole.
    return row < 0 ? -1 : grdRecipients->item(row, 0)->data(Qt::UserRole).toDouble();
}

bool TAddAwards_frm::addRecipient(double personId, const QString &note)
{
    // Reloads after a successful write and returns what AddAwardRecipient reported; on a database
    // error it shows the box and returns false without reloading.
    try {
        const bool added = AddAwardRecipient(db(), FCurrentMovieID, FAutoIndex, personId, note);
        reloadRecipients();
        return added;
    } catch (const FbError &error) {
        showError(error);
        return false;
    }
}

void TAddAwards_frm::AddRecipientClick()
{
    // A person id of -1 opens the recipient dialog in add mode; that dialog writes recipients
    // itself, so the table is reloaded whatever it returns.
    TAddAwardsPerson_frm dialog(FCurrentMovieID, FAutoIndex, -1, QString(), FUseAutoFormat, this);
    dialog.exec();
    reloadRecipients();
}

void TAddAwards_frm::RecipientPropertiesClick()
{
    const double person = selectedRecipient();
    if (person < 0)
        return;
    // Editing passes the current note from column 1 so the dialog opens prefilled.
    TAddAwardsPerson_frm dialog(FCurrentMovieID, FAutoIndex, person,
                                grdRecipients->item(grdRecipients->currentRow(), 1)->text(), FUseAutoFormat, this);
    dialog.exec();
    reloadRecipients();
}

void TAddAwards_frm::RemoveRecipientClick()
{
    const double person = selectedRecipient();
    if (person < 0)
        return;
    try {
        RemoveAwardRecipient(db(), FCurrentMovieID, FAutoIndex, person);
    } catch (const FbError &error) {
        showError(error);
    }
    // The reload runs even after a failed removal, so the table shows what the database actually
    // holds.
    reloadRecipients();
}

void TAddAwards_frm::done(int result)
{
    try {
        if (result == QDialog::Accepted) {
            // An accepted close with no organization returns without closing, so the dialog stays
            // open.
            if (cbOrganization->currentText().trimmed().isEmpty())
                return;
            AwardRecord award;
            award.movieId = FCurrentMovieID;
            award.autoIndex = FAutoIndex;
            award.organization = cbOrganization->currentText();
            award.name = cbName->currentText();
            // toInt gives 0 for empty or non-numeric text, so such a year is saved as 0.
            award.year = edYear->text().trimmed().toInt();
            award.won = rbWon->isChecked();
            award.category = cbCategory->currentText();
            award.note = edNote->text();
            SaveAward(db(), award, FNew);
        } else {
            // Every result other than Accepted, Escape and the window's close button among them,
            // calls CancelAward with FNew.
            CancelAward(db(), FCurrentMovieID, FAutoIndex, FNew);
        }
    } catch (const FbError &error) {
        showError(error);
        // A database error keeps the dialog open, on cancel as well as on OK.
        return;
    }
    QDialog::done(result);
}

TAddAwardsPerson_frm::TAddAwardsPerson_frm(double movieId, int autoIndex, double personId, const QString &note,
                                           bool useAutoFormat, QWidget *parent)
    : QDialog(parent)
    , FCurrentMovieID(movieId)
    , FAutoIndex(autoIndex)
    , FPersonID(personId)
{
    // Recipient dialog: with personId -1 it adds people one after another; with a person id it
    // only changes that person's note.
    setObjectName(QStringLiteral("TAddAwardsPerson_frm"));
    setWindowTitle(GetText(Txt::Cast));
    cbName = dropDown(PersonNameLength, useAutoFormat);
    cbName->setObjectName(QStringLiteral("cbName"));
    edNote = textField(150, useAutoFormat);
    edNote->setObjectName(QStringLiteral("edNote"));
    edNote->setText(note);
    auto *form = new QFormLayout;
    form->addRow(FieldCaption(Txt::PersonName), cbName);
    form->addRow(FieldCaption(Txt::NoteCaption), edNote);
    // Close rejects, so closing after some additions still gives a rejected result.
    QPushButton *close = addAndCloseRow(this, form, &btnAdd);
    setMinimumWidth(420);
    connect(btnAdd, &QPushButton::clicked, this, &TAddAwardsPerson_frm::AddClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbName, &QComboBox::editTextChanged, this,
            [this](const QString &text) { btnAdd->setEnabled(!text.trimmed().isEmpty()); });
    // The person list must be filled before an existing person can be selected by id.
    fillPersons();
    if (personId >= 0) {
        // Changing a recipient changes only the note.
        cbName->setEnabled(false);
        btnAdd->setText(GetText(Txt::Ok));
        close->setText(GetText(Txt::Cancel));
        // Selects the row whose item data equals personId; if none matches, the text stays empty
        // and Add stays disabled.
        for (int row = 0; row < cbName->count(); ++row) {
            if (cbName->itemData(row).toDouble() == personId)
                cbName->setCurrentIndex(row);
        }
    }
    // Set explicitly because fillPersons blocked the signals that would have updated it.
    btnAdd->setEnabled(!cbName->currentText().trimmed().isEmpty());
}

void TAddAwardsPerson_frm::fillPersons()
{
    const QSignalBlocker blocker(cbName);
    cbName->clear();
    try {
        // FChoices is kept in the same order as the combo rows, so ChosenPerson can map the
        // current index back to a person id.
        FChoices = PersonChoices(db());
    } catch (const FbError &) {
        FChoices.clear();
    }
    for (const PersonChoice &choice : FChoices)
        cbName->addItem(choice.name, choice.personId);
    // Leaves nothing selected and no text, so the next name starts blank.
    cbName->setCurrentIndex(-1);
    cbName->clearEditText();
}

void TAddAwardsPerson_frm::AddClick()
{
    const QString typed = cbName->currentText().trimmed();
    // This check is needed because fillPersons clears the text with signals blocked, which can
    // leave Add enabled with nothing typed.
    if (typed.isEmpty())
        return;
    QString error;
    // All writes run inside RunInSavepoint; a failure fills error and the box shows that text.
    const bool written = RunInSavepoint(
        db(),
        [&] {
            // In edit mode only the note is written, and the name field is disabled anyway.
            if (FPersonID >= 0) {
                ChangeRecipientNote(db(), FCurrentMovieID, FAutoIndex, FPersonID, edNote->text());
                return;
            }
            // An existing person is used when the index or text matches a choice; otherwise a
            // negative id leads to AddPerson creating one from the trimmed text.
            double person = ChosenPerson(FChoices, cbName->currentIndex(), cbName->currentText());
            if (person < 0)
                person = AddPerson(db(), typed);
            AddAwardRecipient(db(), FCurrentMovieID, FAutoIndex, person, edNote->text());
        },
        &error);
    if (!written) {
        ShowErrorBox(GetText(Txt::DetailNotChanged), QString(), error);
        return;
    }
    // FChanged is set only after a successful write.
    FChanged = true;
    if (FPersonID >= 0) {
        accept();
        return;
    }
    // After an addition the list is refilled, so a newly created person appears, and the note is
    // cleared for the next recipient.
    fillPersons();
    edNote->clear();
    cbName->setFocus();
}

// --- Technical data ---

TAddTechData_frm::TAddTechData_frm(double movieId, int autoIndex, QWidget *parent)
    : QDialog(parent)
    , FCurrentMovieID(movieId)
    , FNew(autoIndex < 0)
{
    // Technical data dialog: a type chosen from TECHNICALDATALIST plus a free value, saved once on
    // OK; it ignores the auto-format option.
    setObjectName(QStringLiteral("TAddTechData_frm"));
    setWindowTitle(GetText(FNew ? Txt::NewTechDataCaption : Txt::TechDataPropertiesCaption));
    cbType = dropDown(100, false);
    cbType->setObjectName(QStringLiteral("cbType"));
    // Type choices are all distinct names in TECHNICALDATALIST, with the edit text left empty so
    // none is preselected.
    cbType->addItems(DistinctValues(db(), QStringLiteral("TECHNICALDATALIST"), QStringLiteral("NAME")));
    cbType->setEditText(QString());
    cbValue = dropDown(100, false);
    cbValue->setObjectName(QStringLiteral("cbValue"));
    auto *form = new QFormLayout;
    form->addRow(FieldCaption(Txt::TypeCaption), cbType);
    form->addRow(FieldCaption(Txt::ValueCaption), cbValue);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this, &btnOK));
    setMinimumWidth(380);
    connect(cbType, &QComboBox::editTextChanged, this,
            [this](const QString &text) { btnOK->setEnabled(!text.trimmed().isEmpty()); });
    connect(cbType->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Maps the typed type name to its id and offers the values already stored for that id; the
        // id is passed as a bare number, not through QuotedStr.
        const int type = LookupId(db(), QStringLiteral("TECHNICALDATALIST"), QStringLiteral("TECHNICALDATA_ID"),
                                  cbType->currentText().trimmed());
        setChoices(cbValue, DistinctValuesWhere(db(), QStringLiteral("TECHNICALDATA"), QStringLiteral("DATAVALUE"),
                                                QStringLiteral("TECHNICALDATA_ID"), QString::number(type)));
    });
    try {
        // A new row reserves the next index at construction, falling back to 1 if the query fails.
        FAutoIndex = FNew ? NextTechDataIndex(db(), movieId) : autoIndex;
        if (!FNew) {
            for (const TechDataRecord &row : MovieTechData(db(), movieId)) {
                if (row.autoIndex == autoIndex) {
                    cbType->setEditText(row.type);
                    cbValue->setEditText(row.value);
                }
            }
        }
    } catch (const FbError &) {
        FAutoIndex = 1;
    }
    // OK is enabled only when a type has been entered.
    btnOK->setEnabled(!cbType->currentText().trimmed().isEmpty());
}

void TAddTechData_frm::done(int result)
{
    // Only an accepted result writes; cancelling closes without any database call.
    if (result == QDialog::Accepted) {
        // A blank type keeps the dialog open.
        if (cbType->currentText().trimmed().isEmpty())
            return;
        QString error;
        if (!RunInSavepoint(
                db(),
                [&] {
                    SaveTechData(db(), {FCurrentMovieID, FAutoIndex, cbType->currentText(), cbValue->currentText()},
                                 FNew);
                },
                &error)) {
            ShowErrorBox(GetText(Txt::DetailNotChanged), QString(), error);
            return;
        }
    }
    QDialog::done(result);
}

// --- Episodes ---

TAddEpisode_frm::TAddEpisode_frm(double movieId, int episodeId, bool useAutoFormat, QWidget *parent)
    : QDialog(parent)
    , FCurrentMovieID(movieId)
    , FEpisodeID(episodeId)
{
    // Episode dialog: edits one episode at a time, can step to neighbouring episode numbers, and
    // in new mode can save and move straight on to the next number.
    setObjectName(QStringLiteral("TAddEpisode_frm"));
    spEpisode = new QSpinBox;
    spEpisode->setObjectName(QStringLiteral("spEpisode"));
    // Episode numbers can be 0 to 99999; the running time 0 to 9999 minutes.
    spEpisode->setRange(0, 99999);
    edName = textField(100, useAutoFormat);
    edName->setObjectName(QStringLiteral("edName"));
    spMinutes = new QSpinBox;
    spMinutes->setObjectName(QStringLiteral("spMinutes"));
    spMinutes->setRange(0, 9999);
    edAirDate = new QLineEdit;
    edAirDate->setObjectName(QStringLiteral("edAirDate"));
    edLastWatched = new QLineEdit;
    edLastWatched->setObjectName(QStringLiteral("edLastWatched"));
    // Dates and numbers keep their own width; the name, the plot and the file take the rest.
    for (QLineEdit *date : {edAirDate, edLastWatched})
        ShapeDateField(date);
    spRating = new QSpinBox;
    // The rating is limited to 0 through 10.
    spRating->setRange(0, 10);
    mmPlot = new QPlainTextEdit;
    edFile = new QLineEdit;
    edFile->setObjectName(QStringLiteral("edFile"));
    edFile->setMaxLength(255);
    auto *browse = new QToolButton;
    browse->setText(QStringLiteral("..."));
    auto *play = new QToolButton;
    play->setText(QStringLiteral("▶"));

    btnPrevious = new QPushButton(QStringLiteral("<"));
    btnPrevious->setToolTip(GetText(Txt::PreviousEpisode));
    btnNext = new QPushButton(QStringLiteral(">"));
    btnNext->setToolTip(GetText(Txt::NextEpisode));
    btnSaveAndNew = new QPushButton(GetText(Txt::SaveAndNew));
    btnSaveAndNew->setObjectName(QStringLiteral("btnSaveAndNew"));
    btnOK = new QPushButton(GetText(Txt::Ok));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    auto *cancel = new QPushButton(GetText(Txt::Cancel));
    // Navigation and Cancel are not auto-default, so Enter goes to OK or to Save and New,
    // whichever is default.
    for (QPushButton *b : {btnPrevious, btnNext, cancel})
        b->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->addRow(FieldCaption(Txt::EpisodeNumber), spEpisode);
    form->addRow(FieldCaption(Txt::EpisodeNameCaption), edName);
    form->addRow(FieldCaption(Txt::RunningTime), spMinutes);
    form->addRow(FieldCaption(Txt::AirDate), edAirDate);
    form->addRow(FieldCaption(Txt::LastWatchedCaption), edLastWatched);
    form->addRow(FieldCaption(Txt::DownloadRating), spRating);
    form->addRow(FieldCaption(Txt::PlotCaption), mmPlot);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(edFile, 1);
    fileRow->addWidget(browse);
    fileRow->addWidget(play);
    form->addRow(FieldCaption(Txt::Filename), fileRow);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPrevious);
    buttons->addWidget(btnNext);
    buttons->addStretch();
    buttons->addWidget(btnSaveAndNew);
    buttons->addWidget(btnOK);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
    resize(480, 460);

    // OK only accepts; saving happens in done().
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSaveAndNew, &QPushButton::clicked, this, &TAddEpisode_frm::SaveAndNewClick);
    connect(btnPrevious, &QPushButton::clicked, this, &TAddEpisode_frm::PreviousClick);
    connect(btnNext, &QPushButton::clicked, this, &TAddEpisode_frm::NextClick);
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, GetText(Txt::Browse), edFile->text());
        if (!file.isEmpty())
            edFile->setText(QDir::toNativeSeparators(file));
    });
    connect(play, &QToolButton::clicked, this, [this] {
        // Opens the file with the desktop's default application for it, through a local file URL.
        if (!edFile->text().trimmed().isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(edFile->text().trimmed()));
    });
    const auto changed = [this] {
        // FLoading keeps programmatic fills from counting as user changes; the buttons are
        // refreshed either way.
        if (!FLoading)
            FChangesMadeToEpisode = true;
        updateButtons();
    };
    for (QLineEdit *edit : {edName, edAirDate, edLastWatched, edFile})
        connect(edit, &QLineEdit::textChanged, this, changed);
    for (QSpinBox *spin : {spEpisode, spMinutes, spRating})
        connect(spin, &QSpinBox::valueChanged, this, changed);
    connect(mmPlot, &QPlainTextEdit::textChanged, this, changed);

    // A negative id means a new episode: OK saves, Save and New becomes the default, and stepping
    // between episodes is hidden.
    if (FEpisodeID < 0) {
        setWindowTitle(GetText(Txt::NewEpisodeCaption));
        btnOK->setText(GetText(Txt::SaveCaption));
        btnSaveAndNew->setDefault(true);
        btnPrevious->hide();
        btnNext->hide();
        try {
            // The number is proposed by NextEpisodeNumber, or 1 if that query fails.
            spEpisode->setValue(NextEpisodeNumber(db(), movieId));
        } catch (const FbError &) {
            spEpisode->setValue(1);
        }
        // Setting the number above fired the change handler, so the flag is reset to count only
        // the user's edits.
        FChangesMadeToEpisode = false;
    } else {
        setWindowTitle(GetText(Txt::EpisodePropertiesCaption));
        btnSaveAndNew->hide();
        btnOK->setDefault(true);
        // An existing episode is loaded; if loading fails, the fields stay at their defaults.
        load(FEpisodeID);
    }
    updateButtons();
}

void TAddEpisode_frm::load(int episodeId)
{
    EpisodeRecord episode;
    try {
        episode = LoadEpisode(db(), episodeId);
    } catch (const FbError &) {
        return;
    }
    FLoading = true;
    // Set before the fields so updateButtons sees the episode that is now shown.
    FEpisodeID = episodeId;
    spEpisode->setValue(episode.episode);
    edName->setText(episode.name);
    spMinutes->setValue(episode.minutes);
    edAirDate->setText(FormatDateField(episode.airDate));
    edLastWatched->setText(FormatDateField(episode.lastWatchedDate));
    spRating->setValue(episode.rating);
    mmPlot->setPlainText(episode.plot);
    edFile->setText(episode.filePath);
    FLoading = false;
    // A freshly loaded episode counts as unchanged.
    FChangesMadeToEpisode = false;
    updateButtons();
}

void TAddEpisode_frm::updateButtons()
{
    const bool named = !edName->text().trimmed().isEmpty();
    btnOK->setEnabled(named);
    btnSaveAndNew->setEnabled(named);
    // Navigation only exists for an existing episode; it asks the database for the episode count
    // on every change.
    if (FEpisodeID >= 0) {
        int count = 0;
        try {
            count = int(MovieEpisodes(db(), FCurrentMovieID).size());
        } catch (const FbError &) {
            count = 0;
        }
        // Previous needs a number above 1 and Next a number below the count, which assumes numbers
        // run from 1 to the count: with 5 episodes, Next is disabled at episode 5.
        btnPrevious->setEnabled(spEpisode->value() > 1);
        btnNext->setEnabled(spEpisode->value() < count);
    }
}

EpisodeRecord TAddEpisode_frm::record() const
{
    EpisodeRecord e;
    // In new mode FEpisodeID stays negative, so every save from Save and New is written as a
    // further new episode.
    e.id = FEpisodeID;
    e.movieId = FCurrentMovieID;
    e.episode = spEpisode->value();
    e.name = edName->text();
    e.minutes = spMinutes->value();
    // The date texts are parsed into the record's date fields.
    ParseDateField(edAirDate->text(), &e.airDate);
    ParseDateField(edLastWatched->text(), &e.lastWatchedDate);
    e.rating = spRating->value();
    e.plot = mmPlot->toPlainText();
    e.filePath = edFile->text();
    return e;
}

bool TAddEpisode_frm::save()
{
    QString error;
    const EpisodeRecord episode = record();
    // The episode is written inside a savepoint; a failure shows the collected error text and
    // reports false.
    if (!RunInSavepoint(
            db(), [&] { SaveEpisode(db(), episode); }, &error)) {
        ShowErrorBox(GetText(Txt::DetailNotChanged), QString(), error);
        return false;
    }
    // FSaved records that at least one save succeeded in this dialog.
    FSaved = true;
    FChangesMadeToEpisode = false;
    return true;
}

void TAddEpisode_frm::SaveAndNewClick()
{
    // Nothing happens without a name or when the save fails, so the typed data is never lost.
    if (edName->text().trimmed().isEmpty() || !save())
        return;
    // The next episode keeps running time, dates and rating unless they are changed.
    FLoading = true;
    // Counts on from the number just saved; FLoading keeps these resets from marking the new
    // episode as changed.
    spEpisode->setValue(spEpisode->value() + 1);
    edName->clear();
    mmPlot->clear();
    edFile->clear();
    FLoading = false;
    FChangesMadeToEpisode = false;
    // With the name now empty, OK and Save and New are disabled until a name is typed.
    updateButtons();
    edName->setFocus();
}

// The save question before the dialog leaves the episode: false when it stays, because the question
// was cancelled (its Escape among them) or the save the user wanted did not succeed.
bool TAddEpisode_frm::askToSavePending()
{
    if (!FChangesMadeToEpisode)
        return true;
    switch (userInterface().showMessage(MessageKind::Confirmation, GetText(Txt::UnsavedChangesQuestion),
                                        MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        // Yes without a name counts as a failed save, since an episode cannot be saved without
        // one.
        return !edName->text().trimmed().isEmpty() && save();
    case MessageAnswer::No:
        return true;
    // Cancel and any other answer keep the dialog on the current episode.
    default:
        return false;
    }
}

void TAddEpisode_frm::step(int delta)
{
    if (!askToSavePending())
        return;
    int id = -1;
    try {
        // The target is looked up by number from the spin box's current value: at episode 3, Next
        // asks for episode 4, even if the number was just edited.
        id = EpisodeIdOf(db(), FCurrentMovieID, spEpisode->value() + delta);
    } catch (const FbError &) {
        id = -1;
    }
    // A missing episode or a failed lookup leaves the dialog where it is, although a save chosen
    // in the question has already happened.
    if (id >= 0)
        load(id);
}

void TAddEpisode_frm::PreviousClick()
{
    step(-1);
}

void TAddEpisode_frm::NextClick()
{
    step(1);
}

void TAddEpisode_frm::done(int result)
{
    // OK needs a name and a successful save; either failing keeps the dialog open. It saves even
    // when nothing was changed.
    if (result == QDialog::Accepted && (edName->text().trimmed().isEmpty() || !save()))
        return;
    // Any other result first asks about unsaved changes, and cancelling that question keeps the
    // dialog open.
    if (result != QDialog::Accepted && !askToSavePending())
        return;
    QDialog::done(result);
}

// --- Soundtrack and audio formats ---

TAddSoundtrack_frm::TAddSoundtrack_frm(bool useAutoFormat, QWidget *parent)
    : QDialog(parent)
{
    // Soundtrack dialog: a title and a performer, combined by item() into one list entry.
    setObjectName(QStringLiteral("TAddSoundtrack_frm"));
    setWindowTitle(GetText(Txt::AddSoundtrackCaption));
    edTitle = textField(100, useAutoFormat);
    edTitle->setObjectName(QStringLiteral("edTitle"));
    cbPerformer = dropDown(200, useAutoFormat);
    cbPerformer->setObjectName(QStringLiteral("cbPerformer"));
    // Performer choices are all distinct performers stored in SOUNDTRACK.
    cbPerformer->addItems(DistinctValues(db(), QStringLiteral("SOUNDTRACK"), QStringLiteral("PERFORMER")));
    cbPerformer->setEditText(QString());
    auto *form = new QFormLayout;
    form->addRow(GetText(Txt::SoundtrackTitle) + QLatin1Char(':'), edTitle);
    form->addRow(GetText(Txt::Performer) + QLatin1Char(':'), cbPerformer);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this, &btnOK));
    setMinimumWidth(400);
    const auto update = [this] {
        // OK requires both a title and a performer.
        btnOK->setEnabled(!edTitle->text().trimmed().isEmpty() && !cbPerformer->currentText().trimmed().isEmpty());
    };
    connect(edTitle, &QLineEdit::textChanged, this, update);
    connect(cbPerformer, &QComboBox::editTextChanged, this, update);
    update();
}

QString TAddSoundtrack_frm::item() const
{
    // Builds the entry as the quoted title, a space and the performer: title Theme and performer
    // Orchestra give "Theme" Orchestra.
    return QLatin1Char('"') + edTitle->text().trimmed() + QStringLiteral("\" ") + cbPerformer->currentText().trimmed();
}

TAddAudioFormat_frm::TAddAudioFormat_frm(QStringList *items, QWidget *parent)
    : QDialog(parent)
    , FItems(items)
{
    // Audio format dialog: appends language and format pairs straight into the caller's list
    // through FItems.
    setObjectName(QStringLiteral("TAddAudioFormat_frm"));
    setWindowTitle(GetText(Txt::AddAudioFormatCaption));
    cbLanguage = new QComboBox;
    cbLanguage->setObjectName(QStringLiteral("cbLanguage"));
    // Plain editable combos rather than dropDown, so there is no length cap, no typing rule and
    // the default insert policy.
    cbLanguage->setEditable(true);
    cbAudioFormat = new QComboBox;
    cbAudioFormat->setObjectName(QStringLiteral("cbAudioFormat"));
    cbAudioFormat->setEditable(true);
    setChoices(cbLanguage, LookupNames(db(), QStringLiteral("LANGUAGELIST")));
    setChoices(cbAudioFormat, LookupNames(db(), QStringLiteral("AUDIOFORMAT")));
    auto *languages = new QToolButton;
    languages->setText(QStringLiteral("..."));
    auto *formats = new QToolButton;
    formats->setText(QStringLiteral("..."));
    auto *form = new QFormLayout;
    auto *languageRow = new QHBoxLayout;
    languageRow->addWidget(cbLanguage, 1);
    languageRow->addWidget(languages);
    form->addRow(FieldCaption(Txt::LanguageCaption), languageRow);
    auto *formatRow = new QHBoxLayout;
    formatRow->addWidget(cbAudioFormat, 1);
    formatRow->addWidget(formats);
    form->addRow(FieldCaption(Txt::AddAudioFormatCaption), formatRow);
    QPushButton *close = addAndCloseRow(this, form, &btnAdd);
    setMinimumWidth(400);
    connect(btnAdd, &QPushButton::clicked, this, &TAddAudioFormat_frm::AddClick);
    // Close accepts, unlike the recipient dialog's Close; callers read changesMade() rather than
    // the result.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(languages, &QToolButton::clicked, this,
            [this] { lookupClick(QStringLiteral("LANGUAGELIST"), cbLanguage); });
    connect(formats, &QToolButton::clicked, this,
            [this] { lookupClick(QStringLiteral("AUDIOFORMAT"), cbAudioFormat); });
    connect(cbLanguage, &QComboBox::editTextChanged, this, &TAddAudioFormat_frm::updateAddButton);
    connect(cbAudioFormat, &QComboBox::editTextChanged, this, &TAddAudioFormat_frm::updateAddButton);
    updateAddButton();
}

void TAddAudioFormat_frm::updateAddButton()
{
    btnAdd->setEnabled(!cbLanguage->currentText().trimmed().isEmpty() &&
                       !cbAudioFormat->currentText().trimmed().isEmpty());
}

void TAddAudioFormat_frm::lookupClick(const QString &table, QComboBox *field)
{
    // Without a registered lookup editor the button does nothing.
    const auto handler = EditorDialogHandlerOf(EditorDialog::LookupEditor);
    if (!handler)
        return;
    EditorDialogRequest request;
    request.parent = this;
    request.table = table;
    // The choices are refilled, keeping the typed text, only when the editor reports a change;
    // FChanged then reports it to the caller.
    if (!handler(request))
        return;
    FChanged = true;
    setChoices(field, LookupNames(db(), table));
}

void TAddAudioFormat_frm::AddClick()
{
    // Also guards Enter presses that arrive while Add is disabled, and a null list.
    if (!btnAdd->isEnabled() || !FItems)
        return;
    const QString item =
        cbLanguage->currentText().trimmed() + QStringLiteral(": ") + cbAudioFormat->currentText().trimmed();
    // An identical entry is not added a second time, and then nothing is marked as changed.
    if (!FItems->contains(item)) {
        *FItems << item;
        FChanged = true;
    }
    // Add stays disabled until one of the fields is edited again, which blocks adding the same
    // pair twice in a row; focus goes to the format for the next pair.
    btnAdd->setEnabled(false);
    cbAudioFormat->setFocus();
}

QString AskListText(QWidget *parent, const QString &table, const QString &current)
{
    // FEATURES selects the special feature captions; any other table gets the filming location
    // captions.
    const bool feature = table == QLatin1String("FEATURES");
    QInputDialog dialog(parent);
    dialog.setWindowTitle(GetText(feature ? Txt::SpecialFeatureCaption : Txt::FilmingLocationsCaption));
    dialog.setLabelText(GetText(feature ? Txt::SpecialFeaturePrompt : Txt::FilmingLocationPrompt) + QLatin1Char(':'));
    dialog.setTextValue(current);
    dialog.setOkButtonText(GetText(Txt::Ok));
    dialog.setCancelButtonText(GetText(Txt::Cancel));
    // Room for a whole feature's or place's name, which the default width cuts.
    dialog.resize(420, dialog.sizeHint().height());
    // Cancel returns an empty string, and so does accepting blank text, so callers cannot tell the
    // two apart.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue().trimmed() : QString();
}

void RegisterEditorListDialogs()
{
    // Each handler returns true when the caller has something new to show.
    SetEditorDialog(EditorDialog::LookupEditor,
                    [](EditorDialogRequest &request) { return EditLookupTable(request.parent, request.table); });
    SetEditorDialog(EditorDialog::MediaTypes,
                    [](EditorDialogRequest &request) { return EditMediaTypes(request.parent); });
    SetEditorDialog(EditorDialog::PickList, [](EditorDialogRequest &request) {
        TAddLookup_frm dialog(request.parent);
        dialog.TableName = request.table;
        // The caller's list pointer is handed to the pick list dialog as its CheckList.
        dialog.CheckList = request.items;
        return dialog.exec() == QDialog::Accepted;
    });
    SetEditorDialog(EditorDialog::AudioFormat, [](EditorDialogRequest &request) {
        TAddAudioFormat_frm dialog(request.items, request.parent);
        dialog.exec();
        // The exec result is ignored, since Close accepts; only recorded changes count.
        return dialog.changesMade();
    });
    SetEditorDialog(EditorDialog::SoundtrackTrack, [](EditorDialogRequest &request) {
        TAddSoundtrack_frm dialog(autoFormat(), request.parent);
        // A track is appended only on OK and only when the caller supplied a list.
        if (dialog.exec() != QDialog::Accepted || !request.items)
            return false;
        *request.items << dialog.item();
        return true;
    });
    SetEditorDialog(EditorDialog::ListText, [](EditorDialogRequest &request) {
        const QString text = AskListText(request.parent, request.table, QString());
        // Empty text means cancelled or blank, and nothing is appended.
        if (text.isEmpty() || !request.items)
            return false;
        *request.items << text;
        return true;
    });
    SetEditorDialog(EditorDialog::Awards, [](EditorDialogRequest &request) {
        TAddAwards_frm dialog(request.movieId, request.index, autoFormat(), request.parent);
        return dialog.exec() == QDialog::Accepted;
    });
    SetEditorDialog(EditorDialog::TechnicalData, [](EditorDialogRequest &request) {
        TAddTechData_frm dialog(request.movieId, request.index, request.parent);
        return dialog.exec() == QDialog::Accepted;
    });
    SetEditorDialog(EditorDialog::Episodes, [](EditorDialogRequest &request) {
        TAddEpisode_frm dialog(request.movieId, request.index, autoFormat(), request.parent);
        dialog.exec();
        // The Episodes handler reports changesMade() because the dialog can save several times
        // before it closes.
        return dialog.changesMade();
    });
    SetEditorDialog(EditorDialog::MovieGroup,
                    [](EditorDialogRequest &request) { return EditMovieGroupOf(request.parent, request.movieId); });
    SetEditorDialog(EditorDialog::ImdbPage, [](EditorDialogRequest &request) {
        // The page address is built from the standard movie URL definition, the tt prefix and the
        // stored id; an empty result opens nothing.
        const QString address =
            ImdbPageAddress(Definition(DefKey::IMDB_STD_MOVIE_URL), QStringLiteral("tt"), request.imdbId);
        if (!address.isEmpty())
            QDesktopServices::openUrl(QUrl(address));
        // Opening a web page changes no data, so this handler returns false.
        return false;
    });
    SetEditorDialog(EditorDialog::RottenPage, [](EditorDialogRequest &request) {
        // A wait cursor is shown while FindReviewPageAddress runs and restored before any page is
        // opened.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const QString address = FindReviewPageAddress(PaddedImdbId(request.imdbId));
        QGuiApplication::restoreOverrideCursor();
        if (!address.isEmpty())
            QDesktopServices::openUrl(QUrl(address));
        return false;
    });
}
