#pragma once

#include "reports/ReportEngine.h"
#include "reports/ReportPipelines.h"

class FbConnection;
struct FilterRowSet;
enum class ViewKind : int;

// The report pipelines read from a collection: the SQL of each pipeline as `queries` holds it at
// the time of reading, with the calculated fields worked out as the views show them.
class CollectionReportData : public ReportDataSource
{
public:
    CollectionReportData(FbConnection &connection, const ReportQueries &queries);

    // Reads only the stored columns the fields need (every column when `fields` is empty). Throws
    // ReportError with the engine's message when the SQL fails.
    ReportRows read(const QString &pipeline, const QStringList &fields) override;
    // The same rows a batch at a time; the query stays open until the last row is read.
    std::unique_ptr<ReportRowStream> open(const QString &pipeline, const QStringList &fields) override;
    QString linkField(const QString &pipeline) override;
    // A detail pipeline's rows for the link values, by a condition on its link field.
    std::optional<ReportRows> readLinked(const QString &pipeline, const QStringList &fields,
                                         const QVariantList &links) override;

private:
    const ReportPipelineDefinition &checkedPipeline(const QString &pipeline, const QStringList &fields) const;
    std::unique_ptr<ReportRowStream> openLines(const ReportPipelineDefinition &definition, const QStringList &lines,
                                               const QStringList &fields);

    FbConnection &m_connection;
    const ReportQueries &m_queries;
};

// The stored columns a pipeline reads for the fields asked: the stored ones, and those the
// calculated ones are worked out from. Empty means every column ("*").
QStringList ReportStoredColumns(const ReportPipelineDefinition &pipeline, const QStringList &fields);

// The view kind whose Advanced Find fields and sort fields a report's main pipeline offers: the
// media for "Media", the movies for "Movies" and "MoviesSub".
ViewKind ReportViewKind(const QString &pipeline);
// Advanced Find on the report data: the pipeline's select line with the set's row limit and its
// condition rows, keeping its order line. False (with *refusal naming the field) when a row is
// refused; the SQL is then as it was.
bool ApplyReportFilter(ReportQueries &queries, const QString &pipeline, const FilterRowSet &set, QString *refusal);
