// Prints the centreline of a plan file at stations, with every digit the
// engine has, for the independent reference check (check_plan_reference.py):
// one line "station x y azimuth curvature" per station read from standard
// input (one a line), or "error" and the problems when the plan is refused.
// Usage: print_plan_points PLAN.csv [START]
#include <cstdio>
#include <iostream>
#include <string>

#include "calc/plan/horizontal_alignment.h"
#include "files/plan_files.h"

int main(int argc, char* argv[])
{
    using namespace talvenor;
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: print_plan_points PLAN.csv [START]\n");
        return 2;
    }
    LoadedPlan loaded = loadPlanFile(QString::fromLocal8Bit(argv[1]));
    if (!loaded.errors.isEmpty()) {
        std::printf("error\n%s\n", qPrintable(loaded.errors.join(QLatin1Char('\n'))));
        return 1;
    }
    if (argc == 3)
        loaded.plan.startStation = std::stod(argv[2]);
    auto built = HorizontalAlignment::build(loaded.plan);
    if (const auto* problems = std::get_if<std::vector<PlanProblem>>(&built)) {
        std::printf("error\n");
        for (const PlanProblem& p : *problems)
            std::printf("%s\n", p.message.c_str());
        return 1;
    }
    const auto& alignment = std::get<HorizontalAlignment>(built);
    for (std::string line; std::getline(std::cin, line);) {
        if (line.empty())
            continue;
        const double station = std::stod(line);
        const PlanPoint p = alignment.at(station);
        std::printf("%.17g %.17g %.17g %.17g %.17g\n", station, p.x, p.y, p.azimuth, alignment.curvature(station));
    }
    return 0;
}
