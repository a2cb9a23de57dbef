#include "ui/windows/MainForm.h"

#include "core/GlobalFunctions.h"
#include "database/DM1_u.h"
#include "database/UnitOfWork.h"
#include "editing/windows/DetailDialogs.h"
#include "editing/windows/EditLookup.h"
#include "editing/windows/MediaTypes.h"
#include "editing/windows/NewMovieGroup.h"
#include "ui/windows/CommandMenus.h"

// From the main window a lookup dialog stands alone: OK keeps what it wrote, anything else undoes
// it.
void TMainFormRNZ_frm::editLookupCommand(const QString &table)
{
    if (!HasDM1())
        return;
    const bool ok = table == QLatin1String("MEDIATYPE") ? EditMediaTypes(this) : EditLookupTable(this, table);
    QString error;
    // What was kept is announced at the commit: the views refresh from that notice.
    if (!EndDialogChange(DM1().MainConnection, ok, &error))
        ShowErrorBox(QString(), QString(), error);
}

void TMainFormRNZ_frm::connectLookupCommands()
{
    // The editor's buttons and the other dialogs reach these lists through the editor's seam.
    RegisterEditorListDialogs();
    const QList<std::pair<Command, const char *>> tables = {
        {Command::AudioFormats, "AUDIOFORMAT"},
        {Command::Certifications, "CERTIFICATIONLIST"},
        {Command::Countries, "COUNTRYLIST"},
        {Command::Genres, "GENRELIST"},
        {Command::Languages, "LANGUAGELIST"},
        {Command::MediaTypes, "MEDIATYPE"},
        {Command::Roles, "ROLE_"},
        {Command::VideoFormats, "FORMATLIST"},
        {Command::TechnicalData, "TECHNICALDATALIST"},
        {Command::Keywords, "KEYWORDLIST"},
    };
    for (const auto &[command, table] : tables) {
        const QString name = QString::fromLatin1(table);
        m_commands->connectCommand(command, [this, name] { editLookupCommand(name); });
    }
    // The group commands commit what they write, and the views refresh from its notice.
    const auto groupCommand = [this](const std::function<bool(QWidget *, const QList<double> &)> &run) {
        if (m_viewManager && m_content == ContentKind::ViewManager)
            run(this, m_viewManager->selectedMovieIds());
    };
    m_commands->connectCommand(Command::DefineMovieGroup, [groupCommand] { groupCommand(DefineMovieGroup); });
    m_commands->connectCommand(Command::AddToMovieGroup, [groupCommand] { groupCommand(AddToMovieGroup); });
    m_commands->connectCommand(Command::DissolveMovieGroup, [this] { DissolveMovieGroupCommand(this); });
}
