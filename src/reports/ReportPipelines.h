#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct ReportTemplate;

// The data the program offers to report templates: named pipelines over the collection, some of
// them details of another pipeline through a link field.
struct ReportPipelineDefinition
{
    QString name;
    QStringList sqlLines;         // the last line is always the order clause
    QString master;               // empty for a pipeline of its own
    QString linkField;            // the field of the detail that equals the same field of the master
    QStringList fields;           // every field templates may use, stored and calculated
    QStringList calculated;       // the fields of `fields` the program works out for every row
    QHash<QString, int> captions; // field -> language text number
};

const QList<ReportPipelineDefinition> &ReportPipelineDefinitions();
// nullptr for a name that is no pipeline.
const ReportPipelineDefinition *FindReportPipeline(const QString &name);
// The caption the designer shows for a field: its language text, "IMDb ID" for IMDBID in every
// language, otherwise the column name.
QString ReportFieldCaption(const QString &pipeline, const QString &field);

// Every field the template names that its pipeline does not offer, and every pipeline it names that
// does not exist, as one message; empty when the template binds.
QString ReportBindingProblem(const ReportTemplate &report);

// Advanced Find and Sort act on the main pipeline's data for these pipelines ("Media", "Movies",
// "MoviesSub"); not for the wish list.
bool ReportDataCanBeFiltered(const QString &pipeline);

// The SQL of every pipeline as the report will run it, as lines; filter, sort and the template's
// grouping change them until they are reset.
class ReportQueries
{
public:
    ReportQueries();

    QStringList lines(const QString &pipeline) const;
    QString sql(const QString &pipeline) const;
    QString orderLine(const QString &pipeline) const;
    // Replaces the last line (the order clause).
    void setOrderLine(const QString &pipeline, const QString &orderLine);
    // Replaces everything before the order line.
    void setSelectLines(const QString &pipeline, const QStringList &lines);
    // Every pipeline back to its own SQL.
    void reset();
    // A template with groups orders its main pipeline by the break fields of its groups, in group
    // order, so that every group prints once; other templates leave the order as it is.
    void applyGroupOrder(const ReportTemplate &report);

private:
    QHash<QString, QStringList> m_lines;
};

// "order by A, B" for the group fields of the template; empty without groups.
QString GroupOrderLine(const ReportTemplate &report);
