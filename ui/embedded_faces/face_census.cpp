// Build tool: lists, for each face the main window resolves its texts to on
// this machine, every character the window shows in it. The captions come
// from the window itself, so the list never falls behind its labels.
// Output: one line per face, "<family>\t<characters>", UTF-8.
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QTextStream>

#include <algorithm>

#include "calc/calculate.h"
#include "calc/result_format.h"
#include "ui/fonts.h"
#include "ui/form1.h"

namespace {

// What the fields show: anything typed on a Latin keyboard, the figures,
// signs and station notation in the full-width forms of a Chinese input
// method, and the overflow word of the results.
QString fieldCharacters()
{
    QString characters;
    for (char16_t c = u' '; c <= u'~'; ++c)
        characters += QChar(c);
    return characters + QStringLiteral("０１２３４５６７８９．＋－ｅＥＫｋ\u3000\u2212\u2013")
           + QString::fromUtf8(talvenor::kOverflowText);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: face_census OUTPUT\n";
        return 2;
    }
    talvenor::installFontSubstitutes();
    talvenor::Form1 window;

    QMap<QString, QSet<QChar>> byFace;
    auto add = [&](const QFont& font, const QString& text) {
        QSet<QChar>& characters = byFace[QFontInfo(font).family()];
        for (QChar c : text)
            characters.insert(c);
    };
    const QString resultArea = QString::fromUtf8(talvenor::kResultAreaCaption);
    for (QLabel* label : window.findChildren<QLabel*>()) {
        add(label->font(), label->text());
        if (label->text() == resultArea) {
            for (const char* kind : {talvenor::kStraightGradeCaption, talvenor::kSagCaption,
                                     talvenor::kCrestCaption})
                add(label->font(), QString::fromUtf8(kind));
        }
    }
    for (QPushButton* button : window.findChildren<QPushButton*>())
        add(button->font(), button->text());
    for (QLineEdit* field : window.findChildren<QLineEdit*>())
        add(field->font(), fieldCharacters());

    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream(stderr) << "face_census: cannot write " << out.fileName() << '\n';
        return 1;
    }
    QTextStream stream(&out);
    stream.setEncoding(QStringConverter::Utf8);
    for (auto face = byFace.cbegin(); face != byFace.cend(); ++face) {
        QList<QChar> characters(face.value().cbegin(), face.value().cend());
        std::sort(characters.begin(), characters.end());
        stream << face.key() << '\t' << QString(characters.constData(), characters.size()) << '\n';
    }
    return 0;
}
