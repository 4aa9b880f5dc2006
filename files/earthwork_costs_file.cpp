#include "files/earthwork_costs_file.h"

#include <array>

#include "calc/station_text.h"
#include "files/csv_lines.h"
#include "files/plain_decimal.h"

namespace talvenor {
namespace {

constexpr qint64 kMaxCostsBytes = 64 * 1024;

struct Item {
    const char* name;
    const char* alias;
    double EarthworkCosts::*field;
};
constexpr std::array<Item, 7> kItems{{
    {"挖方", nullptr, &EarthworkCosts::cut},
    {"填方", nullptr, &EarthworkCosts::fill},
    {"超运距运费", "运费", &EarthworkCosts::haul},
    {"免费运距", nullptr, &EarthworkCosts::freeHaul},
    {"借方", nullptr, &EarthworkCosts::borrow},
    {"弃方", nullptr, &EarthworkCosts::waste},
    {"土方换算系数", "换算系数", &EarthworkCosts::cutPerFill},
}};

}  // namespace

EarthworkCostsResult readEarthworkCosts(QByteArrayView bytes)
{
    EarthworkCostsResult result;
    std::optional<QByteArray> text = csvTextAsUtf8(bytes, kMaxCostsBytes, &result.errors);
    if (!text)
        return result;
    // "=" separates like a comma.
    text->replace('=', ',');
    EarthworkCosts costs;
    std::array<int, kItems.size()> seenAt{};
    CsvErrors errors;
    CsvLineReader reader(*text);
    while (reader.next()) {
        const std::vector<std::string_view>& f = reader.fields();
        if (f.empty() || reader.allFieldsEmpty() || (!reader.quoted(0) && f[0].starts_with('#')))
            continue;
        if (reader.quoteLeftOpen()) {
            errors.add(reader.lineNumber(), QStringLiteral("引号未闭合"));
            continue;
        }
        if (f[0] == "项目" && f.size() >= 2 && f[1] == "单价")
            continue;
        if (f.size() != 2) {
            errors.add(reader.lineNumber(), QStringLiteral("应为“项目,单价”两项，有 %1 项").arg(f.size()));
            continue;
        }
        std::size_t i = 0;
        while (i < kItems.size() && f[0] != kItems[i].name && !(kItems[i].alias && f[0] == kItems[i].alias))
            ++i;
        const QString name = QString::fromUtf8(f[0].data(), qsizetype(f[0].size()));
        if (i == kItems.size()) {
            errors.add(reader.lineNumber(),
                       QStringLiteral("不认识的项目“%1”：应为 挖方、填方、超运距运费、免费运距、借方、弃方 或 土方换算系数")
                           .arg(name));
            continue;
        }
        if (seenAt[i]) {
            errors.add(reader.lineNumber(), QStringLiteral("“%1”已在第 %2 行给出").arg(name).arg(seenAt[i]));
            continue;
        }
        seenAt[i] = reader.lineNumber();
        const std::optional<double> value = parseNumber(f[1]);
        if (!value) {
            errors.add(reader.lineNumber(), QStringLiteral("“%1”的值“%2”不是数")
                                                .arg(name, QString::fromUtf8(f[1].data(), qsizetype(f[1].size()))));
            continue;
        }
        costs.*kItems[i].field = *value;
        EarthworkCosts alone;
        alone.*kItems[i].field = *value;
        if (const std::optional<std::string> problem = earthworkCostsProblem(alone))
            errors.add(reader.lineNumber(), QString::fromStdString(*problem));
    }
    result.errors += errors.take();
    if (result.errors.isEmpty())
        result.costs = costs;
    return result;
}

QByteArray writeEarthworkCosts(const EarthworkCosts& costs)
{
    QByteArray out("\xEF\xBB\xBF项目,单价\r\n");
    for (const Item& item : kItems) {
        // Plain notation of any length: a fixed buffer cut a tiny price short.
        out += QByteArray(item.name) + ',' + QByteArray::fromStdString(plainDecimal(costs.*item.field)) + "\r\n";
    }
    return out;
}

}  // namespace talvenor
