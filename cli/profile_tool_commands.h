#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <optional>

#include "calc/plan/horizontal_alignment.h"
#include "calc/station_table.h"
#include "cli/job_inputs.h"
#include "cli/profile_tool.h"
#include "files/table_export.h"

// The commands of talvenor-profile, one object per run; their parts live in
// profile_tool.cpp (dispatch), tool_inputs.cpp (options, inputs, output),
// profile_commands.cpp, plan_commands.cpp and optimize_command.cpp.
namespace talvenor {

// Usage problems are reported as this exception and turned into exit status 2.
struct UsageError {
    QString message;
};

// What the data cannot give (a table over the row limit): exit status 1.
struct DataError {
    QStringList lines;
};

class Tool {
public:
    Tool(QIODevice& out, QIODevice& err) : out_(out), err_(err) {}
    int run(const QStringList& arguments);

private:
    void problem(const QString& text) { err_.write((text + QLatin1Char('\n')).toUtf8()); }
    // Writes a command's output to standard output; false, with the reason
    // told, when not all of it gets there (a full disk, a closed file).
    bool writeOutput(const QByteArray& bytes);

    // Parses the command's options and positional arguments; throws UsageError.
    void parse(const QStringList& arguments, const QList<QCommandLineOption>& options, int positionals);
    double stationOption(const QString& name) const;
    // A plain number that `rule` (calc/setting_rules.h) allows.
    std::optional<double> numberOption(const QString& name, std::string (*rule)(double)) const;
    std::optional<double> stepOption() const;
    enum class TableTarget { Stdout, Csv, Xlsx };
    TableTarget tableTarget() const;

    // Loads the job of FILE, with the ground line of --ground and the route
    // features of --controls where the command has those options and they
    // are given; nothing (with the problems written) on failure.
    std::optional<JobInputs> loadInputs(const QString& path);
    // With --terrain: the ground line taken from the terrain along the plan
    // (--plan, or the project file's own) in place of FILE's, the plan and
    // the terrain's file kept in the job; false (the problems written) when
    // either cannot be read.
    bool takeTerrainGround(JobInputs& job);
    void problems(const QStringList& lines);
    // A note on standard error when the ground line lies wholly outside the stretch.
    void noteGroundOutside(const GroundLine& ground, double from, double to);
    // Throws DataError, with `hint`, for options that give no table
    // (stationTableProblem): no rows, or more than the limit.
    void requireTable(const VerticalAlignment& alignment, const StationTableOptions& options,
                      const Stationing& stationing, const QString& hint);
    int writeTable(const ReportRows& table, const QString& sheetName);
    int writeTable(const ReportTable& table, const QString& sheetName) { return writeTable(reportRows(table), sheetName); }

    int table();
    int curves();
    int check();
    int earthwork();
    int convert();
    int sheet();
    int plan();
    int coords();
    // The route in plan of a plan option's or argument's file, with --start
    // where the command has it; nothing (with the problems written) on failure.
    std::optional<HorizontalAlignment> loadPlan(const QString& path);
    // The route in plan of --plan, or else the project's own where it has
    // one that builds (a note where it does not); nothing, with the problems
    // written, when --plan's cannot be read.
    std::optional<std::optional<HorizontalAlignment>> planFor(const JobInputs& job);
    int optimize();
    int ground();
    int speedOption() const;

    QIODevice& out_;
    QIODevice& err_;
    QStringList arguments_;
    QCommandLineParser parser_;
    QStringList positionals_;
};

// A --terrain option's file, checked for its kind before anything is read.
QString terrainPathOf(const QCommandLineParser& parser);
QCommandLineOption outputOption();
QCommandLineOption valueOption(const char* name);

}  // namespace talvenor
