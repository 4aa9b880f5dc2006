#pragma once

#include <QWidget>

#include <memory>

#include "calc/earthwork.h"
#include "calc/job_solution.h"
#include "calc/report_tables.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace talvenor {

class EarthworkTableModel;
class JobDocument;
class MassHaulView;
class Stationing;
struct DesignEarthwork;

// The 土方估算 tab: the job's template (路基宽 B, 填方边坡 1:m, 挖方边坡 1:n),
// the estimate's table with its totals, and the plain note that it is an
// estimate on level ground across the road, all from the solution shown. A
// template value typed is an edit of the job's settings; one that does not
// read (or is out of range) is marked and changes nothing.
class EarthworkTab : public QWidget {
    Q_OBJECT
public:
    // The document must outlive the tab.
    explicit EarthworkTab(JobDocument& document, QWidget* parent = nullptr);
    ~EarthworkTab() override;

    EarthworkTableModel& model() { return *model_; }
    QTableView* view() const { return view_; }
    void showSolution(const std::shared_ptr<const JobSolution>& solution);
    // The template's fields as typed (B, m, n); each is read as it changes.
    void setShapeTexts(const QString& width, const QString& fillSlope, const QString& cutSlope);

    // 土方调配: the mass-haul diagram of the current design (and of a
    // proposal beside it) and the current design's 土石方数量 table; the
    // window computes them when 土方调配 (massHaulButton) is pressed and
    // exports the table by exportQuantitiesButton.
    void showEarthwork(const std::optional<DesignEarthwork>& current, const std::optional<DesignEarthwork>& proposal,
                       const Stationing& stationing);
    MassHaulView* massHaulView() const { return massHaul_; }
    QPushButton* massHaulButton() const { return computeHaul_; }
    QPushButton* exportQuantitiesButton() const { return exportQuantities_; }
    // The table shown (empty before 土方调配).
    const ReportTable& quantityTable() const { return quantityTable_; }

private:
    void readShape();

    JobDocument& document_;
    std::shared_ptr<const JobSolution> solution_;
    QLineEdit* width_ = nullptr;
    QLineEdit* fillSlope_ = nullptr;
    QLineEdit* cutSlope_ = nullptr;
    EarthworkTableModel* model_ = nullptr;
    QTableView* view_ = nullptr;
    bool showing_ = false;  // the fields are being filled from the solution
    MassHaulView* massHaul_ = nullptr;
    QTableWidget* quantities_ = nullptr;
    QPushButton* computeHaul_ = nullptr;
    QPushButton* exportQuantities_ = nullptr;
    ReportTable quantityTable_;
};

}  // namespace talvenor
