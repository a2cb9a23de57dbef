#pragma once

#include "loans/WantList.h"
#include "loans/windows/RecordListForm.h"

#include <QStringList>
#include <QUrl>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class ViewHost;
struct CoverRecord;

// The wish list: the wanted items in a list, thumbnail or card layout, the information bar of the
// focused item with "Move to Movies", and the filters. The main window embeds it in its client
// area; it stores its layouts, its layout choice, its order line and whether its quick filter bar
// shows when it closes.
class TWantList_frm : public TRecordListForm
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "wish-list.html")
public:
    TWantList_frm(ViewHost *host, QWidget *parent);
    ~TWantList_frm() override;

    QStringList sqlLines() const { return m_lines; }
    QString lastSqlLine() const { return m_lines.isEmpty() ? QString() : m_lines.constLast(); }
    // The focused item's AUTOINDEX; -1 for none.
    double currentKey() const;
    // The items the commands visit, from the last selected to the first.
    QList<double> selectedKeys() const;
    int selectedCount() const;
    bool hasItems() const;
    // The focused item names a trailer, the one thing the wish list can play.
    bool focusedHasTrailer() const;
    int itemCount() const;

    // The filter radio buttons and the action drop-down.
    void setFilter(WantFilter filter, const QString &actionName = QString());
    WantFilter filter() const;

    // The commands.
    void ShowAll();
    // "New": the item dialog for a new item; "Edit": for the focused item.
    void NewItem();
    void EditItem();
    void DeleteSelected();
    void MoveToMovies();
    void PlayTrailer();
    void OpenImdbPage();
    void OpenReviewPage();
    void setThumbnailSize(int size);
    // Reads the list again as it stands (after titles were added to it elsewhere).
    void Refresh();
    // The cover commands: the clipboard's picture (after a question) or a picture file becomes the
    // focused item's cover.
    void coverFromClipboard();
    void coverFromFile();
    // Applies a picture file to the focused item's cover; a temporary file is deleted afterwards.
    void applyCoverFile(const QString &imageFile, bool temporaryFile);
    // Chooses the picture file of "Browse for image file..."; empty for Cancel. A file dialog
    // unless replaced.
    std::function<QString(const QString &startFolder)> chooseImageFile;

    // The quick filter bar's side: the place the bar goes, whether it shows, and the list read
    // again for a key of the bar (a letter, "#" for the digits, "*" for every item).
    QWidget *quickFilterSlot() const { return m_quickFilterSlot; }
    bool quickFilterVisible() const { return m_quickFilterVisible; }
    void setQuickFilterVisible(bool visible);
    void applyQuickFilter(const QString &key);
    // "Sort": the sort dialog over the wish-list fields; the list is read again in the order chosen.
    void sortDialog();
    void applyOrderLine(const QString &orderLine);
    // The random pick's side: the focus goes to the record at a position of the list (0 to
    // itemCount() - 1) and the selection is cleared.
    void focusItemAt(int position);

    // Opens addresses and files; the system's handlers unless replaced.
    std::function<bool(const QUrl &address)> openAddress;
    // The review site's page of a zero-padded IMDb number; empty when there is none.
    std::function<QString(const QString &imdbId)> reviewPageAddress;
    // What moving items asks of the parts that complete movies from the web: the automatic update's
    // worker and the shop's product data unless replaced.
    MoveHooks moveHooks;
    // "Download Cover Art" for the selected items; coverSelectDialog opens the selection window for
    // an item whose search found several pictures (the real window unless replaced).
    void downloadCoverArt();
    std::function<void(const CoverRecord &record)> coverSelectDialog;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool listNarrowed() const override;
    EmptyViewText emptyListText() const override;
    void focusedRecordChanged() override;
    void recordActivated() override { EditItem(); }

private:
    void installOnlineHooks();
    void buildInformationBar(QWidget *bar);
    void open(const QStringList &lines);
    void rebuild();
    void refresh(double focusKey);
    void fillActions();
    QVariant focusedValue(const QString &field) const;
    void storeState();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget *m_quickFilterSlot;
    bool m_quickFilterVisible = false;
    QStringList m_lines;
    bool m_stored = false;

    QLabel *imgCover = nullptr;
    QLabel *lTitle = nullptr;
    QLabel *lReleaseDate = nullptr;
    QPushButton *btnMove = nullptr;
    QButtonGroup *m_filters = nullptr;
    QComboBox *cbAction = nullptr;
};
