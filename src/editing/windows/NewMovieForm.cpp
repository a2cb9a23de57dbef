/*
 * Moves the movie editor's values between its widgets and the plain MediumForm and ContentForm
 * records, and defines the list and drop-down helpers shared through EditorControls. The
 * *FormValues methods read the widgets. The show*Form methods write them with FLoading true
 * throughout, then restore the value FLoading had before, so a call made during another load
 * leaves it true. The clear methods reuse the show methods with default-built forms, so blank and
 * loaded forms take the same path. fieldControl maps an EntryField to the text box that holds it.
 */
#include "editing/windows/NewMovie.h"

#include "editing/windows/CastCredits.h"

#include "database/DM1_u.h"
#include "database/RecordHelpers.h"
#include "editing/windows/NewMovieControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>

using namespace EditorControls;

QStringList EditorControls::itemsOf(const QListWidget *list)
{
    QStringList items;
    // Texts are returned in list order; an empty list gives an empty QStringList.
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

void EditorControls::setItems(QListWidget *list, const QStringList &items)
{
    // Replaces every item, so any selection in the list is lost.
    list->clear();
    list->addItems(items);
}

void EditorControls::fillLookupList(QComboBox *box, const QString &table)
{
    // The current text is saved before clear(), which would otherwise empty it.
    const QString text = box->currentText();
    box->clear();
    // The empty first item gives a non-editable box a "no value" entry at index 0.
    box->addItem(QString());
    box->addItems(DistinctValues(DM1().MainConnection, table, QStringLiteral("NAME")));
    // An editable box keeps its old text even if the table no longer has it. A non-editable box
    // falls back to the empty item when the old text is gone, because findText returns -1 and max
    // turns that into 0.
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(std::max(0, box->findText(text)));
}

void EditorControls::setComboText(QComboBox *box, const QString &text)
{
    // Qt::MatchFixedString compares without regard to case, so "dvd" finds an item "DVD".
    const int index = box->findText(text, Qt::MatchFixedString);
    if (box->isEditable()) {
        // With no match the index is -1, which clears the selection, and setEditText then shows
        // the text as given. A non-editable box shows item 0, the empty item when filled by
        // fillLookupList.
        box->setCurrentIndex(index);
        box->setEditText(text);
    } else {
        box->setCurrentIndex(std::max(0, index));
    }
}

MediumForm TNewMovie_frm::mediumFormValues() const
{
    MediumForm form;
    form.title = edMediaTitle->text();
    form.length = spLength->value();
    form.edition = cbEdition->currentText();
    form.seqNumber = edSeqNumber->text();
    // The region is stored as its index in the box, not as text.
    form.region = cbRegion->currentIndex();
    form.upc = edUPC->text();
    form.mediaType = cbMediaType->currentText();
    form.discs = spDiscs->value();
    form.location = cbLocation->currentText();
    form.buyDate = edBuyDate->text();
    form.price = edPrice->text();
    form.status = cbStatus->currentText();
    form.deck = spDeck->value();
    form.slot = spSlot->value();
    form.owner = cbOwner->currentText();
    // The covers come from the window's fields, not from widgets.
    form.frontCover = FFrontCover;
    form.backCover = FBackCover;
    return form;
}

void TNewMovie_frm::showMediumForm(const MediumForm &form)
{
    const bool wasLoading = FLoading;
    FLoading = true;
    edMediaTitle->setText(form.title);
    spLength->setValue(form.length);
    setComboText(cbEdition, form.edition);
    edSeqNumber->setText(form.seqNumber);
    cbRegion->setCurrentIndex(form.region);
    edUPC->setText(form.upc);
    // The media type must match an item exactly, with case, and falls back to the first item
    // otherwise.
    cbMediaType->setCurrentIndex(std::max(0, cbMediaType->findText(form.mediaType)));
    spDiscs->setValue(form.discs);
    setComboText(cbLocation, form.location);
    edBuyDate->setText(form.buyDate);
    edPrice->setText(form.price);
    setComboText(cbStatus, form.status);
    spDeck->setValue(form.deck);
    spSlot->setValue(form.slot);
    setComboText(cbOwner, form.owner);
    // true sets the front cover and false sets the back cover.
    setCover(true, form.frontCover);
    setCover(false, form.backCover);
    FLoading = wasLoading;
}

ContentForm TNewMovie_frm::contentFormValues() const
{
    ContentForm form;
    form.title = edMovieTitle->text();
    form.tagline = edTagline->text();
    form.origTitle = edOrigTitle->text();
    form.runningTime = spRunningTime->value();
    form.releaseDate = edReleaseDate->text();
    form.theatreDate = edTheatreDate->text();
    form.studio = cbStudio->currentText();
    form.certification = cbCertification->currentText();
    // The IMDb id is kept in FImdbID; lblImdb only displays it.
    form.imdbId = FImdbID;
    form.trailer = edTrailer->text();
    form.budget = edBudget->text();
    form.gross = edGross->text();
    form.disc = spDisc->value();
    form.productionYear = edProductionYear->text();
    form.lastWatched = edLastWatched->text();
    form.rating = spRating->value();
    form.originalLanguage = cbOrigLanguage->currentText();
    form.officialSite = edOfficialSite->text();
    form.country = cbCountry->currentText();
    form.downloadType = cbDownloadType->currentText();
    form.downloadCode = edDownloadCode->text();
    form.rottenRating = spRotten->value();
    form.imdbRating = spImdbRating->value();
    form.watched = chkWatched->isChecked();
    form.featuresWatched = chkFeaturesWatched->isChecked();
    form.threeD = chk3D->isChecked();
    form.fourK = chk4K->isChecked();
    form.plotOutline = edPlotOutline->text();
    form.plot = mmPlot->toPlainText();
    form.comments = mmComments->toPlainText();
    form.trivia = mmTrivia->toPlainText();
    form.seriesName = cbSeriesName->currentText();
    form.season = spSeason->value();
    form.lists.genres = itemsOf(lstGenres);
    form.lists.formats = itemsOf(lstFormats);
    form.lists.subtitles = itemsOf(lstSubtitles);
    form.lists.keywords = itemsOf(lstKeywords);
    form.lists.features = itemsOf(lstFeatures);
    form.lists.filmingLocations = itemsOf(lstFilmingLocations);
    form.lists.languages = itemsOf(lstLanguages);
    form.lists.soundtrack = itemsOf(lstSoundtrack);
    return form;
}

void TNewMovie_frm::showContentForm(const ContentForm &form)
{
    const bool wasLoading = FLoading;
    FLoading = true;
    edMovieTitle->setText(form.title);
    edTagline->setText(form.tagline);
    edOrigTitle->setText(form.origTitle);
    spRunningTime->setValue(form.runningTime);
    edReleaseDate->setText(form.releaseDate);
    edTheatreDate->setText(form.theatreDate);
    setComboText(cbStudio, form.studio);
    setComboText(cbCertification, form.certification);
    FImdbID = form.imdbId;
    // An id of 0 or less leaves the label blank.
    lblImdb->setText(form.imdbId > 0 ? QString::number(form.imdbId) : QString());
    edTrailer->setText(form.trailer);
    edBudget->setText(form.budget);
    edGross->setText(form.gross);
    spDisc->setValue(form.disc);
    edProductionYear->setText(form.productionYear);
    edLastWatched->setText(form.lastWatched);
    spRating->setValue(form.rating);
    setComboText(cbOrigLanguage, form.originalLanguage);
    edOfficialSite->setText(form.officialSite);
    setComboText(cbCountry, form.country);
    setComboText(cbDownloadType, form.downloadType);
    edDownloadCode->setText(form.downloadCode);
    spRotten->setValue(form.rottenRating);
    spImdbRating->setValue(form.imdbRating);
    chkWatched->setChecked(form.watched);
    chkFeaturesWatched->setChecked(form.featuresWatched);
    chk3D->setChecked(form.threeD);
    chk4K->setChecked(form.fourK);
    edPlotOutline->setText(form.plotOutline);
    mmPlot->setPlainText(form.plot);
    mmComments->setPlainText(form.comments);
    mmTrivia->setPlainText(form.trivia);
    setComboText(cbSeriesName, form.seriesName);
    spSeason->setValue(form.season);
    setItems(lstGenres, form.lists.genres);
    setItems(lstFormats, form.lists.formats);
    setItems(lstSubtitles, form.lists.subtitles);
    setItems(lstKeywords, form.lists.keywords);
    setItems(lstFeatures, form.lists.features);
    setItems(lstFilmingLocations, form.lists.filmingLocations);
    setItems(lstLanguages, form.lists.languages);
    setItems(lstSoundtrack, form.lists.soundtrack);
    FLoading = wasLoading;
}

// Only the listed fields have a control of their own; EntryField::None and anything else give
// nullptr.
QWidget *TNewMovie_frm::fieldControl(EntryField field) const
{
    switch (field) {
    case EntryField::SeqNumber:
        return edSeqNumber;
    case EntryField::BuyDate:
        return edBuyDate;
    case EntryField::Price:
        return edPrice;
    case EntryField::ReleaseDate:
        return edReleaseDate;
    case EntryField::TheatreDate:
        return edTheatreDate;
    case EntryField::LastWatched:
        return edLastWatched;
    case EntryField::Budget:
        return edBudget;
    case EntryField::GrossRevenue:
        return edGross;
    case EntryField::ProductionYear:
        return edProductionYear;
    case EntryField::None:
        break;
    }
    return nullptr;
}

// The medium's defaults; the media type and region stay as the default values set them.
void TNewMovie_frm::clearMediumFields()
{
    // Starts from a default MediumForm but copies in the region and media type currently shown, so
    // clearing does not reset those two.
    MediumForm blank;
    blank.region = cbRegion->currentIndex();
    blank.mediaType = cbMediaType->currentText();
    showMediumForm(blank);
    // After clearing, the disc number may be at most 1.
    spDisc->setMaximum(1);
    FDatesPanel->clear();
}

void TNewMovie_frm::clearContentFields()
{
    // A default ContentForm blanks every content widget and list and resets FImdbID to the form's
    // default.
    showContentForm(ContentForm());
    // -1 is passed as "no movie". showDetails ignores its argument and reloads by the editor's
    // current movie id.
    FCastCredits->showContent(-1);
    showDetails(-1);
    edMovieFiles->clear();
    FGroupPanel->clear();
    // Command states are recomputed only once every field is blank.
    updateCommandStates();
}
