#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include "calc/chain_breaks.h"
#include "calc/optimiser/mass_haul.h"

namespace talvenor {

// The mass-haul diagram (土方累积曲线) of the current design and, where one
// is shown, of the proposal: the cumulative curve, the balance lines, and
// the haul in m³·km with the free-haul distance written above.
class MassHaulView : public QWidget {
    Q_OBJECT
public:
    explicit MassHaulView(QWidget* parent = nullptr);
    // The stations are labelled as `stationing` labels them.
    void setDiagrams(std::optional<MassHaulDiagram> current, std::optional<MassHaulDiagram> proposal,
                     const Stationing& stationing);
    const std::optional<MassHaulDiagram>& current() const { return current_; }
    const std::optional<MassHaulDiagram>& proposal() const { return proposal_; }
    // What is written above the drawing.
    QString caption() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<MassHaulDiagram> current_, proposal_;
    Stationing stationing_;
};

}  // namespace talvenor
