#include "loans/windows/WantList.h"

#include "core/GlobalFunctions.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "loans/windows/ListWindow.h"
#include "online/AutoUpdateMovieInfo.h"
#include "online/CoverArt.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/windows/CoverSelect.h"

// The wish list's commands that read the online sources: completing moved items and cover art.

void TWantList_frm::installOnlineHooks()
{
    moveHooks.completeFromImdb = [](const QString &imdbNumber, double movieId) {
        TMovieCompletion worker(DM1().MainConnection);
        return worker.ImdbCompletition(imdbNumber, movieId, CompletionRecord::WishList, true, true);
    };
    moveHooks.checkCoverArt = [](double movieId) {
        FbConnection &db = DM1().MainConnection;
        FbQuery query(db);
        query.setSql(QStringLiteral("select TITLE, PRODUCTIONYEAR, MEDIATYPE_ID from MOVIE_EXTENDED_VIEW where "
                                    "MOVIE_ID = ") +
                     SqlKey(movieId));
        query.open();
        if (!query.next())
            return;
        const QString title = query.value(0).toString();
        const QString year = query.value(1).toString();
        const int mediaType = query.value(2).toInt();
        query.close();
        UpdateFromAmazon(db, title, year, mediaType, movieId);
    };
}

void TWantList_frm::downloadCoverArt()
{
    const QList<double> keys = selectedKeys();
    if (keys.isEmpty() || !HasDM1())
        return;
    FbConnection &db = DM1().MainConnection;
    QList<CoverRecord> records;
    for (const double key : keys) {
        CoverRecord record;
        record.key = key;
        record.title =
            FbQuery::scalar(db, QStringLiteral("select TITLE from WANTLIST where AUTOINDEX = ") + SqlKey(key))
                .toString();
        records << record;
    }
    CoverDownloadHooks hooks;
    hooks.choose = coverSelectDialog ? coverSelectDialog : [this, &db](const CoverRecord &record) {
        TCoverSelect_frm window(db, CoverTarget::WantedItem, record, this);
        window.preview = [&window](const QImage &picture) { PreviewPicture(&window, picture); };
        window.exec();
    };
    hooks.errorBox = [](const QString &problem, const QString &solution, const QString &detail) {
        userInterface().setBusyCursor(false);
        ShowErrorBox(problem, solution, detail);
    };
    hooks.statusText = [](const QString &text) {
        if (onlineHooks().mainStatusText)
            onlineHooks().mainStatusText(1, text);
    };
    {
        BusyCursor busy;
        DownloadCoverArt(db, CoverTarget::WantedItem, records, hooks);
    }
    refresh(currentKey());
}
