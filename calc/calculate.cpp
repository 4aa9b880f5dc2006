#include "calc/calculate.h"

#include "calc/field_text.h"
#include "calc/result_format.h"
#include "calc/solver.h"

namespace talvenor {

const char* kindCaption(CurveKind kind)
{
    switch (kind) {
    case CurveKind::Sag:
        return kSagCaption;
    case CurveKind::Crest:
        return kCrestCaption;
    case CurveKind::StraightGrade:
    case CurveKind::Unclassified:
        break;
    }
    return kStraightGradeCaption;
}

CalculateOutput calculate(const CalculateInput& input)
{
    CalculateOutput out;
    CalcState& s = out.state;
    s.bLc = fieldTextToNumber(input.bLc);
    s.bGc = fieldTextToNumber(input.bGc);
    s.i1 = fieldTextToNumber(input.i1) / 100;
    s.i2 = fieldTextToNumber(input.i2) / 100;
    s.R = fieldTextToNumber(input.R) * 1000;
    s.jLc = fieldTextToNumber(input.jLc);

    out.kind = solve(s);
    out.resultTexts = {formatResult(s.jGc), formatResult(s.EE), formatResult(s.T),
                       formatResult(s.E)};
    out.kindCaption = kindCaption(out.kind);
    return out;
}

}  // namespace talvenor
