#include "cli/profile_tool.h"

namespace talvenor {

QString profileToolHelp()
{
    return QStringLiteral(
        "用法：talvenor-profile <命令> [参数] [选项]\n"
        "\n"
        "由变坡点文件计算整条纵断面：逐桩设计高程表、纵坡竖曲线表、按《公路路线设计规范》\n"
        "（JTG D20-2017）检查，以及文件格式转换。\n"
        "\n"
        "命令：\n"
        "  table FILE [--step M] [--from 桩号] [--to 桩号] [--ground 地面线文件] [-o 输出文件]\n"
        "      逐桩设计高程表：从 --from 到 --to（默认整条纵断面），每隔 --step 米（默认 20）\n"
        "      一桩，另加起点、终点、竖曲线起终点、变坡点、最高点、最低点等特征桩。\n"
        "      给出地面线时加“地面高程”和“填挖”两列；LandXML 文件中的地面线（ProfSurf）\n"
        "      在没有 --ground 时自动使用。\n"
        "  curves FILE [-o 输出文件]\n"
        "      纵坡、竖曲线表：每个变坡点一行。\n"
        "  check FILE --speed 设计速度\n"
        "      按设计速度（120、100、80、60、40、30、20 km/h）检查竖曲线半径、竖曲线长度、\n"
        "      最大纵坡和最小坡长，每项问题一行输出到标准输出。\n"
        "  convert IN OUT\n"
        "      变坡点文件格式转换：OUT 为 .csv / .txt（变坡点 CSV）或 .xml（LandXML 1.2）。\n"
        "\n"
        "选项：\n"
        "  --step M          桩距，米，须大于 0（默认 20）\n"
        "  --from 桩号       起始桩号，米数或 K 桩号（如 5030.5 或 K5+030.5）\n"
        "  --to 桩号         终止桩号，写法同上\n"
        "  --ground FILE     地面线文件：CSV（桩号,地面高程）或含 ProfSurf 的 LandXML\n"
        "  -o, --output OUT  表格写入文件：.csv（UTF-8 带 BOM）或 .xlsx；不给时以 UTF-8 CSV\n"
        "                    （不带 BOM）写到标准输出\n"
        "  --speed KMH       设计速度，km/h\n"
        "  -h, --help        显示本说明\n"
        "  -v, --version     显示版本\n"
        "\n"
        "输入文件（FILE、IN）按扩展名区分：\n"
        "  .csv、.txt  变坡点 CSV：可有表头行“桩号,高程,半径”，每行一个变坡点：桩号（米数或\n"
        "              K 桩号）、高程（米）、竖曲线半径（米，0 或留空为无竖曲线）；逗号、制表符\n"
        "              或分号分隔；UTF-8（可带 BOM）或 GB18030 编码。起点和终点不设竖曲线。\n"
        "  .xml        LandXML 1.2：读第一个 ProfAlign 的 PVI、ParaCurve、CircCurve，长度单位\n"
        "              换算为米；不对称竖曲线（UnsymParaCurve）不受支持。\n"
        "输出文件按扩展名区分：table、curves 写 .csv 或 .xlsx，convert 写 .csv、.txt 或 .xml；\n"
        "其他组合视为用法错误。\n"
        "\n"
        "退出状态：\n"
        "  0  成功\n"
        "  1  文件无法读取或写入，或纵断面数据有错（问题写到标准错误输出）\n"
        "  2  用法错误（命令、参数或选项不对）\n"
        "  3  check 发现突破极限值（或最大、最小值）的问题；只低于一般值时仍为 0\n");
}

}  // namespace talvenor
