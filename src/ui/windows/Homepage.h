#pragma once

#include "core/windows/ContentPlaceholder.h"

#include <QList>

class QCheckBox;
class QLabel;

// The start page: the common tasks as links, the open collection's status (counts, last backup,
// database size), its four latest additions, a person spotlight and the news feed. The tasks are
// the main window's: the page asks for them by its signals (queued, as a task may replace the page)
// and the window refreshes the page afterwards.
class THomepage_frm : public TContentPlaceholder_frm
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "start-page.html")
public:
    explicit THomepage_frm(QWidget *parent);
    QCheckBox *alwaysStartWithHomepage() const { return m_alwaysStart; }
    QLabel *lastBackupLabel() const { return m_lastBackup; }
    QLabel *statisticsLabel() const { return m_statistics; }
    QLabel *databaseSizeLabel() const { return m_databaseSize; }
    QLabel *spotlightNameLabel() const { return m_spotlightName; }
    QLabel *newsLink(int index) const { return m_news.value(index); }
    QLabel *latestAdditionLink(int index) const { return m_additionLinks.value(index); }
    double latestAdditionMedia(int index) const { return m_additionMedia.value(index, -1); }
    double spotlightPerson() const { return m_personId; }

    // Fills everything from the open collection; the news follow once the page is shown.
    void RefreshInfo();
    // Shows the open collection's last backup: maroon when there is none or it is older than a week.
    void refreshLastBackup();
    // Reads the news feed of the "RssFeed" option now.
    void loadNews();

signals:
    void backupRequested(bool restorePage);
    void addByTitleRequested();
    void addByScanningRequested();
    void addWantedItemRequested();
    void nodeRequested(int node);
    void editMediaRequested(double mediaId);
    void personMoviesRequested(double personId);
    void personsBornRequested(const QString &birthYear);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *link(const QString &name, const QString &text, std::function<void()> onClick, bool queued = true);
    QLabel *header(const QString &name, int text);
    void showSpotlight();
    void previewPicture(const QByteArray &data);

    QCheckBox *m_alwaysStart;
    QLabel *m_lastBackup;
    QLabel *m_today = nullptr;
    QLabel *m_statistics = nullptr;
    QLabel *m_databaseSize = nullptr;
    QList<QLabel *> m_covers;
    QList<QLabel *> m_additionLinks;
    QList<QLabel *> m_additionTitles;
    QList<double> m_additionMedia;
    QList<QByteArray> m_additionCovers;
    QLabel *m_noAdditions = nullptr;
    QWidget *m_spotlightSection = nullptr;
    QLabel *m_spotlightPicture = nullptr;
    QLabel *m_spotlightName = nullptr;
    QLabel *m_spotlightBirth = nullptr;
    QLabel *m_spotlightBio = nullptr;
    QLabel *m_spotlightMore = nullptr;
    double m_personId = -1;
    QString m_birthYear;
    QByteArray m_personPicture;
    QLabel *m_newsHeader = nullptr;
    QList<QLabel *> m_news;
    bool m_newsLoaded = false;
};
