/*
 * A dialog that copies the entries listed in m_mediaIds either into the open database or into
 * another database from the known database list. The constructor offers every listed database
 * except the open one and restores the saved window size. OkClick checks the chosen destination,
 * connects SecondConnection to it, runs CopyEntries while showing progress, disconnects it, and
 * lists any entries that failed. done stores the window size under the "Copy Entry" settings
 * section, which the constructor reads back. The dialog ends Accepted only when it copied into the
 * open database.
 */
#include "editing/windows/CopyEntry.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/DatabaseList.h"
#include "database/DbUpgrade.h"
#include "editing/EntryCopy.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("Copy Entry");
}

TCopyEntry_frm::TCopyEntry_frm(QWidget *parent, const QList<double> &mediaIds)
    : QDialog(parent)
    , m_mediaIds(mediaIds)
    , m_toOpen(new QRadioButton(GetText(Txt::CopyToOpenDatabase), this))
    , m_toOther(new QRadioButton(GetText(Txt::CopyToSelectedDatabase), this))
    , m_databases(new QListWidget(this))
    , m_progress(new QProgressBar(this))
    , m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("TCopyEntry_frm"));
    setWindowTitle(GetText(Txt::CopyBetweenDatabases));
    m_databases->setObjectName(QStringLiteral("lbDatabases"));
    m_status->setObjectName(QStringLiteral("StatusBar"));
    m_status->setFrameShape(QFrame::StyledPanel);

    const QString open = DM1().MainConnection.databaseName();
    if (DatabaseList list; list.exists()) {
        for (const QString &entry : list.entries()) {
            // The open database is compared through sameDatabaseString rather than by plain text
            // equality before it is left out.
            if (!DatabaseList::sameDatabaseString(entry, open))
                m_databases->addItem(entry);
        }
    }
    if (m_databases->count() > 0)
        m_databases->setCurrentRow(0);
    const bool othersKnown = m_databases->count() > 0;
    // With no other database listed, the second choice is disabled, so copying can only go to the
    // open database.
    m_toOther->setEnabled(othersKnown);
    m_toOpen->setChecked(true);
    // The list is enabled only while "selected database" is checked, through the toggled
    // connection below.
    m_databases->setEnabled(false);
    // An empty box would only suggest a choice there is not.
    m_databases->setVisible(othersKnown);
    // qMax keeps the range at 0..1 or more; a 0..0 range would make QProgressBar show a busy
    // indicator when there are no entries.
    m_progress->setRange(0, qMax(1, int(m_mediaIds.size())));
    m_progress->setValue(0);
    // The status bar counts the entries, so the bar needs no percentage; both show only while
    // copying, as before that they would be empty boxes.
    m_progress->setTextVisible(false);
    m_progress->hide();
    m_status->hide();

    auto *ok = new QPushButton(GetText(Txt::Ok), this);
    auto *cancel = new QPushButton(GetText(Txt::Cancel), this);
    ok->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(GetText(Txt::CopyEntriesTo) + QLatin1Char(':'), this));
    layout->addWidget(m_toOpen);
    layout->addWidget(m_toOther);
    layout->addWidget(m_databases, 1);
    // When the list is hidden, the stretch takes its place, so the buttons stay at the bottom.
    if (!othersKnown)
        layout->addStretch(1);
    layout->addWidget(m_progress);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    layout->addWidget(m_status);

    // A saved width of 0 means no saved size. The default is 460 wide, and 360 high with the list
    // or the layout's size hint without it.
    const int width = ReadSettingInteger(QStringLiteral("WindowWidth"), kSection, 0);
    if (width != 0)
        resize(width, ReadSettingInteger(QStringLiteral("WindowHeight"), kSection, height()));
    else
        resize(460, othersKnown ? 360 : sizeHint().height());

    connect(m_toOther, &QRadioButton::toggled, m_databases, &QWidget::setEnabled);
    // The tooltip shows the current entry's full text, which may be too wide for the list.
    connect(m_databases, &QListWidget::currentTextChanged, m_databases, &QWidget::setToolTip);
    connect(m_databases, &QListWidget::itemDoubleClicked, this, &TCopyEntry_frm::OkClick);
    connect(ok, &QPushButton::clicked, this, &TCopyEntry_frm::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TCopyEntry_frm::statusText() const
{
    return m_status->text();
}

void TCopyEntry_frm::OkClick()
{
    TDM1 &dm = DM1();
    UserInterface &ui = userInterface();
    // With no current list item, the copy falls back to the open database.
    const bool toOpen = m_toOpen->isChecked() || !m_databases->currentItem();
    FbConnection *destination = &dm.MainConnection;
    QString destinationName = dm.MainConnection.databaseName();
    if (!toOpen) {
        destinationName = m_databases->currentItem()->text();
        const QString problem = CopyDestinationProblem(destinationName, dm.MainConnection.databaseName());
        if (!problem.isEmpty()) {
            ui.showMessage(MessageKind::Warning, problem, MessageButtons::Ok);
            return;
        }
        BusyCursor busy;
        destination = &dm.SecondConnection;
        // The second connection is dropped first in case an earlier use left it open. The new name
        // is set before SecondDatabaseBeforeConnect runs and before connect.
        destination->disconnect();
        destination->setDatabaseName(destinationName);
        dm.SecondDatabaseBeforeConnect();
        try {
            destination->connect();
            destination->startTransaction();
        } catch (const FbError &e) {
            // The busy cursor is cleared explicitly because the BusyCursor object is still in
            // scope while the error is shown.
            destination->disconnect();
            ui.setBusyCursor(false);
            ui.showApplicationError(GetTextWithArg(Txt::CopyDestinationUnreachable, destinationName) +
                                    QLatin1Char('\n') + e.message());
            return;
        }
        const QString problemInside = ConnectedDestinationProblem(*destination, destinationName);
        if (!problemInside.isEmpty()) {
            destination->disconnect();
            ui.setBusyCursor(false);
            ui.showMessage(MessageKind::Warning, problemInside, MessageButtons::Ok);
            return;
        }
        // Opened here as a collection: keys another tool wrote there are not handed out again.
        EnsureKeyGenerators(*destination);
    }

    CopyOutcome outcome;
    {
        BusyCursor busy;
        const int count = int(m_mediaIds.size());
        m_progress->setRange(0, qMax(1, count));
        m_progress->show();
        m_status->show();
        // The callback receives a zero-based index. The status shows index + 1 of the count, so
        // index 0 of 3 reads " 1/3", while the bar is set to the index itself and reaches the full
        // count only on the line after the copy.
        outcome = CopyEntries(dm.MainConnection, *destination, m_mediaIds, [this, count](int index) {
            m_status->setText(QStringLiteral(" %1/%2").arg(index + 1).arg(count));
            m_progress->setValue(index);
        });
        m_progress->setValue(count);
        // Only a second-database destination is disconnected here; the main connection is left
        // open.
        if (!toOpen)
            destination->disconnect();
    }
    if (!outcome.failed.isEmpty()) {
        ui.showMessage(MessageKind::Warning,
                       GetTextWithArg(Txt::CopyEntriesFailed,
                                      QStringLiteral("\n- ") + outcome.failed.join(QStringLiteral("\n- "))),
                       MessageButtons::Ok);
    }
    // Copying into another database closes the dialog as Rejected, so the caller can tell the open
    // database was not changed.
    done(toOpen ? QDialog::Accepted : QDialog::Rejected);
}

void TCopyEntry_frm::done(int result)
{
    // The size is saved on every close, whether accepted or rejected, and the constructor restores
    // it the next time.
    WriteSettingInteger(QStringLiteral("WindowWidth"), kSection, width());
    WriteSettingInteger(QStringLiteral("WindowHeight"), kSection, height());
    QDialog::done(result);
}
