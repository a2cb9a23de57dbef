#include "ui/ViewExport.h"

#include "core/GlobalFunctions.h"
#include "database/FbError.h"
#include "ui/MobileExport.h"
#include "views/BrowseQuery.h"
#include "views/BrowseSql.h"
#include "views/UserViews.h"
#include "views/ViewFields.h"

namespace {

// The columns of a layout text made fit for the kind's list; empty when the text names no layout.
QStringList layoutFields(const QString &layoutText, ViewKind kind)
{
    GridLayout layout;
    if (layoutText.trimmed().isEmpty() || !GridLayoutFromText(layoutText, &layout))
        return {};
    return FittedGridLayout(layout, GridViewName(kind, ViewType::List)).visibleFields();
}

// The list of the kind as the program last showed it, or its first-use columns.
QStringList storedListFields(ViewKind kind)
{
    const QString name = GridViewName(kind, ViewType::List);
    const QStringList stored = layoutFields(ReadSettingString(GridLayoutValueName(), GridLayoutSection(name)), kind);
    return stored.isEmpty() ? DefaultGridLayout(name).visibleFields() : stored;
}

} // namespace

std::optional<ViewExportSource> PlanViewExport(FbConnection &db, const QString &userViewName, QString *error)
{
    ViewExportSource source;
    if (userViewName.isEmpty()) {
        source.sqlLines = {BaseSelectLine(ViewKind::Movies), BuiltInOrderLine(ViewKind::Movies)};
        source.fields = storedListFields(ViewKind::Movies);
        return source;
    }
    QString readError;
    const std::optional<UserViewRecord> view = ReadUserView(db, userViewName, &readError);
    if (!view) {
        *error = readError.isEmpty() ? QStringLiteral("There is no view named \"%1\".").arg(userViewName) : readError;
        return std::nullopt;
    }
    const UserViewOpening opening = PlanUserViewOpening(*view, ViewKind::Movies, ViewType::List);
    if (!opening.refusal.isEmpty()) {
        *error = opening.refusal;
        return std::nullopt;
    }
    source.kind = opening.kind;
    source.sqlLines = opening.sqlLines;
    for (const QString *layout : {&view->listLayout, &view->layout}) {
        source.fields = layoutFields(*layout, source.kind);
        if (!source.fields.isEmpty())
            break;
    }
    if (source.fields.isEmpty())
        source.fields = storedListFields(source.kind);
    return source;
}

ExportResult ExportView(FbConnection &db, const ViewExportSource &source, const QString &formatWord,
                        const QString &fileName, const QString &titlePageTemplate, QString *error,
                        const ExportProgress &progress)
{
    if (formatWord.compare(QLatin1String("mobile"), Qt::CaseInsensitive) == 0) {
        if (source.kind != ViewKind::Movies) {
            *error = QStringLiteral("The mobile package holds movies; the view shows other records.");
            return ExportResult::Failed;
        }
        return WriteMobilePackage(db, source.sqlLines.join(QLatin1Char('\n')), {}, titlePageTemplate, fileName, error,
                                  progress ? [&](int done, int) { return progress(done); } : MobileProgress());
    }
    GridExportFormat format = GridExportFormat::Csv;
    if (!GridExportFormatOfWord(formatWord, &format)) {
        *error = QStringLiteral("Unknown export format \"%1\".").arg(formatWord);
        return ExportResult::Failed;
    }
    BrowseQuery query(db, source.kind);
    // Every record in one statement: reading in pages costs a statement per page and per block of
    // rows. The query holds the records once; the exporter writes them as it goes.
    query.setOnDemand(false);
    query.SQL.setLines(source.sqlLines);
    QList<ModelExportRows::Column> columns;
    QSet<QString> listFields;
    for (const QString &field : source.fields) {
        const int column = query.fieldColumn(field);
        if (column >= 0 && FieldDrawingOf(field) != FieldDrawing::Image)
            columns.append({column, FieldCaption(field)});
        listFields.insert(field);
    }
    query.setListFieldsShown(listFields);
    try {
        query.Open();
    } catch (const FbError &e) {
        *error = e.message();
        return ExportResult::Failed;
    }
    ModelExportRows rows(&query, columns, true);
    return ExportGrid(rows, format, fileName, error, progress);
}
