// The profile window's output: what is printed and exported is the profile
// of the points table, never an older one; the sheets, their settings, the
// report of sheets and tables, and printing it.
#include "ui/profile/profile_window.h"

#include <QAction>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "calc/plan/plan_tables.h"
#include "calc/report_tables.h"
#include "calc/sheet/sheet_set.h"
#include "files/sheet_pdf.h"
#include "ui/dialogs.h"
#include "ui/profile/job_document.h"
#include "ui/profile/job_file_commands.h"
#include "ui/profile/job_preferences.h"
#include "ui/profile/profile_report.h"
#include "ui/profile/profile_sheet_set.h"
#include "ui/profile/profile_tables.h"
#include "ui/profile/sheet_settings_dialog.h"
#include "ui/profile/stale_notice.h"
#include "ui/profile/station_table_model.h"

namespace talvenor {

QList<QAction*> ProfileWindow::outputActions() const
{
    return {actions_.exportStations, actions_.exportCurves, actions_.exportEarthwork, actions_.exportLandXml,
            actions_.print,          actions_.exportPdf,    actions_.exportDxf};
}

bool ProfileWindow::refuseStaleOutput()
{
    const QString blocked = outputBlockedText(*document_->solution());
    if (blocked.isEmpty())
        return false;
    messages_->showError(blocked);
    return true;
}

QString ProfileWindow::staleNoticeText() const
{
    return drawingBanner_->isVisibleTo(this) ? drawingBanner_->text() : QString();
}

std::shared_ptr<const SheetSet> ProfileWindow::sheets() const
{
    const JobSolution& solution = *document_->solution();
    if (!solution.shown)
        return nullptr;
    return makeSheetSet(solution.shown, solution.ground, solution.features, solution.stationing,
                        solution.settings.stationInterval, sheetSettings(), solution.plan);
}

void ProfileWindow::setSheetSettings(const SheetSettings& settings, bool tablesAfter)
{
    tablesAfterSheets_ = tablesAfter;
    JobSettings changed = document_->job().settings;
    changed.sheet = settings;
    if (!document_->setSettings(QStringLiteral("修改图纸设置"), changed))
        keepJobPreferences({document_->job().settings, tablesAfterSheets_});
}

void ProfileWindow::editSheetSettings()
{
    SheetSettingsDialog dialog(this);
    dialog.setSettings(sheetSettings(), tablesAfterSheets_);
    const JobSolution& solution = *document_->solution();
    dialog.setFitCheck(
        sheetFitCheck(solution.shown, solution.ground, solution.features, solution.stationing,
                      solution.settings.stationInterval));
    if (dialog.exec() == QDialog::Accepted)
        setSheetSettings(dialog.settings(), dialog.tablesAfter());
}

ProfileReport ProfileWindow::report() const
{
    ProfileReport report;
    report.sheets = sheets();
    const JobSolution& solution = *document_->solution();
    if (solution.shown && tablesAfterSheets_) {
        report.curveTable = curveTableReport(*solution.shown, solution.stationing);
        report.stationTable = tables_->stationModel().table();
        if (solution.planTables) {
            report.planCurveTable = solution.planTables->curveTable;
            report.coordinateTable = coordinateTableReport(solution.planTables->coordinates);
        }
    }
    report.fileName = files_->filePath().isEmpty() ? QString() : QFileInfo(files_->filePath()).fileName();
    return report;
}

void ProfileWindow::print()
{
    const ProfileReport printed = report();
    QPrinter printer(QPrinter::HighResolution);
    // The sheets measure true from the paper's corner.
    printer.setFullPage(true);
    printer.setPageLayout(sheetPageLayout(*printed.sheets));
    printer.setDocName(files_->displayName());
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("打印预览 - %1").arg(files_->displayName()));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&printed](QPrinter* target) { paintProfileReport(*target, printed); });
    preview.exec();
}

}  // namespace talvenor
