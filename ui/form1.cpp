#include "ui/form1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "calc/calculate.h"
#include "ui/file_commands.h"
#include "ui/command_button.h"
#include "ui/fonts.h"
#include "ui/input_field.h"
#include "ui/outlined_label.h"
#include "ui/profile/profile_launcher.h"
#include "ui/user_guide.h"
#include "ui/qt_dialogs.h"
#include "ui/twips.h"

// Our own drawings, 32 x 32 in 16 colours, compiled in as XPM data: read
// without the image reader, which looks through the image format plugins.
#include "ui/icons/note-pad-pen.xpm"
#include "ui/icons/note-sheet-pushpin.xpm"

namespace talvenor {
namespace {

const QColor kGreen(0, 128, 0);
const QColor kBlue(0, 0, 192);
const QColor kBlack(0, 0, 0);

const QString kText1Tip = QStringLiteral(
    "当确信计算点在直线上时，“相关的边坡点”亦可为直线段上任一点)");
const QString kText5Tip = QStringLiteral(
    "不必计算E值时可输<=0(比如，当确信计算点在直线上时。此时，“相关的边坡点”亦可理解为直线段上任一点)");
const QString kLabel3Tip = QStringLiteral("当确认计算点在直线段上时，亦可输≤0, 1万米应输10");

constexpr qreal kFieldPointSize = 14;

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Labels and the window are painted in the system's button-face colour.
// A button-face background would otherwise turn the text colour role into
// the button-text one.
void paintButtonFace(QWidget* widget)
{
    widget->setBackgroundRole(QPalette::Button);
    widget->setForegroundRole(QPalette::WindowText);
    widget->setAutoFillBackground(true);
}

// A figure too long for its field shows its leading digits, not its tail.
void showFromStart(QLineEdit* field, const QString& text)
{
    field->setText(text);
    field->setCursorPosition(0);
}

}  // namespace

Form1::Form1(FileDialog* dialog, MessageBox* messages, QWidget* parent) : QWidget(parent)
{
    if (!dialog || !messages) {
        ownDialogs_ = std::make_unique<QtDialogs>(this, FileCommands::kTitle);
        if (!dialog)
            dialog = ownDialogs_.get();
        if (!messages)
            messages = ownDialogs_.get();
    }
    commands_ = std::make_unique<FileCommands>(*dialog, *messages);

    setObjectName("Form1");
    setWindowTitle(commands_->caption());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QPixmap(note_sheet_pushpin)));
    paintButtonFace(this);

    // The client area sits at a fixed place on the screen, fixed in size.
    const QRect client = twipsRect(4050, 1830, 6015, 5820);
    setGeometry(client);
    setFixedSize(client.size());

    // Created in stacking order: the separator line under the result caption,
    // labels under the fields and buttons that overlap their bottom edges.
    auto* line = new QWidget(this);
    line->setObjectName("Line1");
    line->setGeometry(twipsRect(-240, 4440, 6240, 15));
    line->setBackgroundRole(QPalette::Highlight);
    line->setAutoFillBackground(true);

    createLabels();
    createFields();
    createButtons();
    setTabOrder();

    // What the window does when it loads.
    input_[0]->selectLeading();
    const QFont fieldFont = talvenor::fieldFont(kFieldPointSize);
    for (QLineEdit* field : input_)
        field->setFont(fieldFont);
    for (QLineEdit* field : result_)
        field->setFont(fieldFont);
    input_[0]->setFocus(Qt::OtherFocusReason);

    profileLauncher_ = new ProfileLauncher(*this, [this] { return caseTexts(); });
    userGuide_ = new UserGuide(this);
    addAction(userGuide_->createAction(*this));
    profileLauncher_->setUserGuide(userGuide_);
}

QLabel* Form1::addLabel(const char* name, const QString& caption, const QRect& rect,
                        const QFont& font, bool autoSize)
{
    static const bool caiYunMissing = !isInstalled(kCaiYun);  // asked once: it lists every face
    QLabel* label = font.family() == kCaiYun && caiYunMissing ? new OutlinedLabel(this)
                                                              : new QLabel(this);
    label->setObjectName(name);
    label->setText(caption);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    paintButtonFace(label);
    label->setGeometry(rect);
    if (autoSize)
        label->adjustSize();
    return label;
}

void Form1::createLabels()
{
    const QFont heading = typeface(kSongTi, 12, true);
    const QFont caiYun = typeface(kCaiYun, 14.25);
    const QFont small = typeface(kSongTi, 10.5);

    QLabel* green[] = {
        addLabel("Label1(2)", "相关变坡点数据", twipsRect(600, 120, 1935, 255), heading, false),
        addLabel("Label1(0)", "里  程", twipsRect(570, 480, 735, 285), caiYun, true),
        addLabel("Label1(1)", "高  程", twipsRect(2400, 480, 735, 375), caiYun, false),
        addLabel("Label3", "竖曲线半径(Km)", twipsRect(3600, 480, 2040, 285), caiYun, true),
    };
    QLabel* blue[] = {
        addLabel("Label2(1)", "变坡点两侧纵坡(%,升正降负)", twipsRect(240, 1680, 3585, 345),
                 heading, false),
        addLabel("Label2(0)", "左侧", twipsRect(600, 2040, 855, 375), caiYun, false),
        addLabel("Label2(2)", "右侧", twipsRect(2280, 2040, 855, 375), caiYun, false),
    };
    for (QLabel* label : green)
        setTextColour(label, kGreen);
    for (QLabel* label : blue)
        setTextColour(label, kBlue);
    green[0]->setToolTip(kText1Tip);
    green[3]->setToolTip(kLabel3Tip);
    setTextColour(addLabel("Label4", "计算点里程", twipsRect(3840, 2040, 1455, 375), caiYun, false),
                  kBlack);

    resultCaption_ = addLabel("Label9", kResultAreaCaption, twipsRect(2040, 4320, 1455, 285),
                              typeface(kXingKai, 14.25), true);

    setTextColour(addLabel("Label5", "计算点高程", twipsRect(120, 4920, 1215, 255), small, false),
                  kBlack);
    addLabel("Label6", "计算点处E值", twipsRect(1560, 4920, 1335, 255), small, false)
        ->setForegroundRole(QPalette::ButtonText);
    addLabel("Label7", "竖曲线 T", twipsRect(3240, 4920, 975, 255), small, false)
        ->setForegroundRole(QPalette::ButtonText);
    addLabel("Label8", "竖曲线 E", twipsRect(4800, 4920, 975, 255), small, false)
        ->setForegroundRole(QPalette::ButtonText);
}

void Form1::createFields()
{
    struct Placement {
        const char* name;
        QRect rect;
        const char* accessibleName;
    };
    auto place = [](QLineEdit* field, const Placement& at) {
        field->setObjectName(at.name);
        field->setGeometry(at.rect);
        field->setAccessibleName(QString::fromUtf8(at.accessibleName));
    };
    const Placement inputs[6] = {
        {"Text1", twipsRect(240, 840, 1455, 450), "里程"},
        {"Text2", twipsRect(2040, 840, 1455, 450), "高程"},
        {"Text3", twipsRect(240, 2400, 1455, 450), "左侧纵坡(%)"},
        {"Text4", twipsRect(2040, 2400, 1455, 450), "右侧纵坡(%)"},
        {"Text5", twipsRect(3840, 840, 1455, 450), "竖曲线半径(Km)"},
        {"Text6", twipsRect(3840, 2400, 1455, 450), "计算点里程"},
    };
    for (int k = 0; k < 6; ++k) {
        input_[k] = new InputField(this);
        place(input_[k], inputs[k]);
    }
    input_[0]->setToolTip(kText1Tip);
    input_[4]->setToolTip(kText5Tip);

    const Placement results[4] = {
        {"Text7", twipsRect(120, 5280, 1335, 375), "计算点高程"},
        {"Text8", twipsRect(1680, 5280, 1215, 375), "计算点处E值"},
        {"Text9", twipsRect(3120, 5280, 1335, 375), "竖曲线 T"},
        {"Text10", twipsRect(4680, 5280, 1215, 375), "竖曲线 E"},
    };
    for (int k = 0; k < 4; ++k) {
        auto* field = new QLineEdit(this);
        place(field, results[k]);
        field->setReadOnly(true);
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        result_[k] = field;
    }
}

CommandButton* Form1::addButton(const char* name, const QString& caption,
                                const QString& accessibleName, const QRect& rect)
{
    static const QIcon picture{QPixmap(note_pad_pen)};
    auto* button = new CommandButton(caption, this);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    button->setFont(typeface(kLiShu, 15));
    button->setGeometry(rect);
    button->setDisabledPicture(picture);
    return button;
}

void Form1::createButtons()
{
    cal_ = addButton("cal", "计 算", "计算", twipsRect(120, 3360, 1215, 495));
    simsave_ = addButton("simsave", "保 存", "保存", twipsRect(1560, 3360, 1215, 495));
    saveAs_ = addButton("SaveAs", "另存为", "另存为", twipsRect(3000, 3360, 1215, 495));
    openFile_ = addButton("OpenFile", "打 开", "打开", twipsRect(4440, 3360, 1215, 495));
    cal_->setDefault(true);
    connect(cal_, &QPushButton::clicked, this, &Form1::calculate);
    connect(simsave_, &QPushButton::clicked, this, &Form1::saveFile);
    connect(saveAs_, &QPushButton::clicked, this, &Form1::saveFileAs);
    connect(openFile_, &QPushButton::clicked, this, &Form1::openFile);
}

// The input fields follow the screen, top row then second row; then the
// command button, the results and the file buttons.
void Form1::setTabOrder()
{
    QWidget* order[] = {input_[0], input_[1], input_[4], input_[2], input_[3], input_[5],
                        cal_,      result_[0], result_[1], result_[2], result_[3], openFile_,
                        saveAs_,   simsave_};
    for (std::size_t k = 0; k + 1 < std::size(order); ++k)
        QWidget::setTabOrder(order[k], order[k + 1]);
}

void Form1::calculate()
{
    const std::string texts[6] = {input_[0]->text().toStdString(), input_[1]->text().toStdString(),
                                  input_[2]->text().toStdString(), input_[3]->text().toStdString(),
                                  input_[4]->text().toStdString(), input_[5]->text().toStdString()};
    const CalculateOutput out = talvenor::calculate(
        CalculateInput{texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]});
    calcState_ = out.state;
    for (int k = 0; k < 4; ++k)
        showFromStart(result_[k], QString::fromStdString(out.resultTexts[k]));
    setResultCaption(QString::fromStdString(out.kindCaption));
}

CaseTexts Form1::caseTexts() const
{
    return {input_[0]->text(), input_[1]->text(), input_[2]->text(), input_[3]->text(),
            input_[4]->text(), input_[5]->text(), result_[0]->text()};
}

// Open shows the file's inputs and its last elevation; the other results
// belong to an earlier calculation and are cleared. It never calculates.
void Form1::openFile()
{
    if (const auto texts = commands_->open()) {
        for (int k = 0; k < 6; ++k)
            showFromStart(input_[k], (*texts)[k]);
        showFromStart(result_[0], (*texts)[6]);
        for (int k = 1; k < 4; ++k)
            result_[k]->clear();
    }
    setWindowTitle(commands_->caption());
}

void Form1::saveFile()
{
    commands_->save(caseTexts());
    setWindowTitle(commands_->caption());
}

void Form1::saveFileAs()
{
    commands_->saveAs(caseTexts());
    setWindowTitle(commands_->caption());
}

void Form1::setResultCaption(const QString& caption)
{
    resultCaption_->setText(caption);
    resultCaption_->adjustSize();  // left edge stays, width follows the caption
}

// Enter presses the focused button, and the calculate button from anywhere
// else; Escape does nothing.
void Form1::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else
            cal_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

Form1::~Form1() = default;

}  // namespace talvenor
