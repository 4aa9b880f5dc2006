// The window's actions wired to what they do.
#include "ui/profile/profile_window.h"

#include <QAction>
#include <QPushButton>

#include "calc/earthwork_report.h"
#include "calc/sheet/sheet_set.h"
#include "ui/profile/curve_table_model.h"
#include "ui/profile/earthwork_tab.h"
#include "ui/profile/grade_line_proposer.h"
#include "ui/profile/job_document.h"
#include "ui/profile/job_file_commands.h"
#include "ui/profile/points_table_view.h"
#include "ui/profile/profile_clipboard.h"
#include "ui/profile/profile_report.h"
#include "ui/profile/profile_tables.h"
#include "ui/profile/station_table_model.h"

namespace talvenor {

void ProfileWindow::connectActions()
{
    const ProfileActions& a = actions_;
    auto on = [this](QAction* action, auto slot) { connect(action, &QAction::triggered, this, slot); };
    // What is printed or exported is the profile of the points table, never an older one.
    auto output = [this](QAction* action, auto slot) {
        connect(action, &QAction::triggered, this, [this, slot] {
            if (refuseStaleOutput())
                return;
            slot();
        });
    };
    on(a.newProfile, [this] { newProfile(); });
    on(a.open, [this] { files_->open(); });
    on(a.save, [this] { files_->save(); });
    on(a.saveAs, [this] { files_->saveAs(); });
    on(a.importGround, [this] { files_->importGround(); });
    output(a.exportStations, [this] {
        files_->exportTable(stationModel().table(), QStringLiteral("导出逐桩高程表"), QStringLiteral("逐桩高程表"));
    });
    output(a.exportCurves, [this] {
        files_->exportTable(curveModel().table(), QStringLiteral("导出竖曲线表"), QStringLiteral("竖曲线表"));
    });
    output(a.exportEarthwork, [this] {
        files_->exportTable(earthworkTableReport(*document_->solution()->earthwork), QStringLiteral("导出土方估算表"),
                            QStringLiteral("土方估算表"));
    });
    output(a.exportLandXml, [this] { files_->exportLandXml(); });
    EarthworkTab& earthwork = tables_->earthworkTab();
    connect(earthwork.massHaulButton(), &QPushButton::clicked, gradeLine_, &GradeLineProposer::computeEarthwork);
    connect(earthwork.exportQuantitiesButton(), &QPushButton::clicked, this, [this] {
        files_->exportTable(tables_->earthworkTab().quantityTable(), QStringLiteral("导出土石方数量表"),
                            QStringLiteral("土石方数量表"));
    });
    connect(gradeLine_, &GradeLineProposer::earthworkReady, &earthwork, &EarthworkTab::showEarthwork);
    on(a.exportPoints, [this] { files_->exportPoints(); });
    on(a.importFeatures, [this] { files_->importRouteFeatures(); });
    on(a.exportFeatures, [this] { files_->exportRouteFeatures(); });
    on(a.importChainBreaks, [this] { files_->importChainBreaks(); });
    on(a.exportChainBreaks, [this] { files_->exportChainBreaks(); });
    on(a.curveThrough, [this] { curveThrough(); });
    on(a.gradeLine, [this] { openGradeLineDialog(); });
    output(a.print, [this] { print(); });
    output(a.exportPdf, [this] { files_->exportPdf(report()); });
    output(a.exportDxf, [this] { files_->exportDxf(*sheets()); });
    on(a.sheetSettings, [this] { editSheetSettings(); });
    on(a.close, [this] { close(); });
    on(a.cut, [this] { cut(); });
    on(a.copy, [this] { copy(); });
    on(a.paste, [this] { paste(); });
    on(a.clearCells, [this] { clipboard_->clearCells(); });
    on(a.insertRow, [this] { insertRow(); });
    on(a.deleteRows, [this] { deleteRows(); });
    on(a.nextPane, [this] { nextPane(); });
    // Delete empties the selected cells; the table's own menu holds the edits.
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    pointsView_->addActions({a.cut, a.copy, a.paste, a.clearCells, a.insertRow, a.deleteRows, separator, a.curveThrough});
    pointsView_->setContextMenuPolicy(Qt::ActionsContextMenu);
}

}  // namespace talvenor
