#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <vector>

#include "calc/report_tables.h"
#include "calc/station_table.h"
#include "ui/dialogs.h"
#include "ui/profile/points_model.h"

namespace talvenor {

class MessageBox;
class SaveChangesPrompt;
class SheetSet;
struct ProfileReport;

// The profile being edited and its file commands: the points with their undo
// history, the ground line, the current file. The current file changes only
// when a command succeeds; a cancelled dialog changes nothing; a failure is
// reported naming the file and the reason, and leaves every file as it was.
class ProfileDocument : public QObject {
    Q_OBJECT
public:
    // The dialogs must outlive the document.
    ProfileDocument(FileDialog& dialog, SaveChangesPrompt& prompt, MessageBox& messages,
                    QObject* parent = nullptr);
    ~ProfileDocument() override;

    QUndoStack& undoStack() { return undoStack_; }
    PointsModel& points() { return points_; }
    const PointsModel& points() const { return points_; }
    const GroundLine& ground() const { return ground_; }
    QString filePath() const { return path_; }
    // The file name, or 未命名 before the profile has one.
    QString displayName() const;
    bool isModified() const { return !undoStack_.isClean(); }

    // Asks about unsaved changes first; false when the user cancelled.
    bool maybeSave();
    // A new, unnamed profile with these points (after maybeSave).
    bool newProfile(const std::vector<AlignmentPoint>& points);
    bool open();
    // Opens without asking about unsaved changes (the program's file argument).
    bool openPath(const QString& path);
    bool save();
    bool saveAs();
    bool importGround();
    bool exportTable(const ReportTable& table, const QString& caption, const QString& sheetName);
    bool exportLandXml();
    // Lays the report out as a PDF (its sheets on their paper, its tables
    // on A4) and saves it like every other file.
    bool exportPdf(const ProfileReport& report);
    // Writes the profile sheets as a DXF file, saved like every other file.
    bool exportDxf(const SheetSet& sheets);

    static const QStringList kAlignmentOpenFilters;
    static const QStringList kAlignmentSaveFilters;
    static const QStringList kGroundFilters;
    static const QStringList kTableFilters;
    static const QStringList kLandXmlFilters;
    static const QStringList kPdfFilters;
    static const QStringList kDxfFilters;

signals:
    void fileChanged();    // the current file (and so the title) changed
    void groundChanged();

private:
    FileChoice choice(const QString& caption, const QStringList& filters) const;
    bool saveTo(const QString& path);
    bool writeBytes(const QString& path, const QByteArray& bytes);
    void reportSaveFailure(const QString& path, const QString& reason);
    QString chooseSavePath(const QString& caption, const QStringList& filters);

    FileDialog& dialog_;
    SaveChangesPrompt& prompt_;
    MessageBox& messages_;
    QUndoStack undoStack_;
    PointsModel points_;
    GroundLine ground_;
    QString path_;
    QString lastFolder_;
};

// `path` with the suffix of `filter` ("名称 (*.csv)") added when it has none
// of the filter's suffixes.
QString withFilterSuffix(const QString& path, const QString& filter);

}  // namespace talvenor
