/*
 * Joins Qt style rules into one string, taking some colours from the palette and writing others
 * out as fixed values. The rules run roughly from general to particular: window surfaces, widget
 * classes, dialogs, menus and overlays, then object names. Between rules of equal specificity the
 * later one wins, so their order matters. The colours are copied in at the call, so a string
 * already built does not follow a later change of palette.
 */
#include "StyleSheet.h"

#include "Colors.h"

QString BuildStyleSheet()
{
    const Colors::Palette &colors = Colors::Current();
    const QString accent = QLatin1String(colors.Accent);
    const QString dim = QLatin1String(colors.TextDim);
    const QString light = QLatin1String(colors.TextLight);
    const QString border = QLatin1String(colors.Border);
    // Bare declarations without braces, put into two rules below. The closing semicolon is needed
    // because the MLoad rule adds border-radius straight after it.
    const QString errorButton = QStringLiteral(
        "padding-top:3px;padding-bottom:5px;background:#DDD;color:#000;font-size:13px;");

    QString s;
    // Selectors such as Win, WSide, MError, MLoad and WSegment match the class name in the
    // meta-object, subclasses included; renaming such a class silently drops its rules.
    s += QStringLiteral("Win{background:%1;border:0px;}").arg(QLatin1String(colors.Window));
    s += QStringLiteral("WSide{background:%1;}").arg(QLatin1String(colors.SideBackground));
    s += QStringLiteral("#SHead{background:%1;}").arg(QLatin1String(colors.HeadBackground));
    // The object name makes this rule outrank the general QLabel rule that follows, so these
    // labels stay white and large.
    s += QStringLiteral("#SHead QLabel{color:#FFF;font-size:17px;font-weight:bold;}");
    s += QStringLiteral("QToolTip{font-family:qlfont;font-size:12px;background:#222;color:#FFF;padding:2px;}");
    // The base look for labels and buttons, which more specific rules override property by
    // property. The family qlfont has to be known to the application under that name, or Qt picks
    // a substitute.
    s += QStringLiteral("QLabel,QPushButton,QCheckBox,QRadioButton{color:%1;font-family:qlfont;"
                        "font-size:14px;padding:0;border:none;outline:none;margin:0;}").arg(dim);
    s += QStringLiteral("QCheckBox::indicator{border:2px solid %1;border-radius:3px;background-color:#EEE;"
                        "width:10px;height:10px;margin-left:2px;}").arg(dim);
    s += QStringLiteral("QCheckBox::indicator:checked{background-color:%1;}").arg(accent);
    s += QStringLiteral("QGroupBox{border:0;padding:0;margin:0;}");
    // 10 px of content and a 2 px border on either side make 14 px, so a radius of 7 gives a
    // circle; the check box has the same outer size but only slightly rounded corners.
    s += QStringLiteral("QRadioButton::indicator{border:2px solid %1;border-radius:7px;background-color:#FFF;"
                        "width:10px;height:10px;}").arg(dim);
    s += QStringLiteral("QRadioButton::indicator::checked{background-color:%1;}").arg(accent);
    s += QStringLiteral("QLineEdit,QTextEdit,QTimeEdit{padding:0px;font-family:qlfont;font-size:14px;"
                        "background:transparent;color:%1;border:1px solid %2;border-radius:3px;}").arg(dim, border);
    // Keeps the 1 px width of the unfocused border, so that gaining focus changes the colour and
    // does not shift the text.
    s += QStringLiteral("QTimeEdit:focus,QLineEdit:focus,QTextEdit:focus{border:1px solid %1;}").arg(accent);
    s += QStringLiteral("QTimeEdit::up-arrow{image:url(:/img/arw_up.png);}");
    s += QStringLiteral("QTimeEdit::down-arrow{image:url(:/img/arw_down.png);}");
    s += QStringLiteral("#search QLineEdit{border-top:0;border-right:0;border-left:0px;border-bottom:1px solid #FFF;"
                        "border-radius:0;color:#FFF;padding-bottom:5px;}");
    s += QStringLiteral("#search QLineEdit::focus{border-top:0;border-right:0;border-left:0px;"
                        "border-bottom:1px solid #FFF;border-radius:0;}");
    s += QStringLiteral("QComboBox{font-size:14px;padding:4px;border:1px solid #999;background:#FFF;color:#444;}");
    s += QStringLiteral("QComboBox:disabled{background:#CCC;color:#777;}");
    s += QStringLiteral("QComboBox::drop-down{width:28px;height:28px;border:0;}");
    s += QStringLiteral("QComboBox::down-arrow{image:url(:/img/arrow_b.svg);width:12px;height:12px;}");
    s += QStringLiteral("QComboBox QAbstractItemView{selection-background-color:%1;selection-color:#FFF;"
                        "border:1px solid #999;background:#FFF;color:#444;}").arg(accent);
    s += QStringLiteral("QComboBox QAbstractItemView QScrollBar{background:#FFF;}");
    // Longer selectors than the general scroll bar rules further down, so the popup list keeps its
    // own colours although it comes first.
    s += QStringLiteral("QComboBox QAbstractItemView QScrollBar::handle{background:#888;}");
    s += QStringLiteral("QScrollArea{background:transparent;}");
    // The viewport is the area's child and the content widget its grandchild, so this rule reaches
    // the content, which would otherwise hide what lies behind the area.
    s += QStringLiteral("QScrollArea > QWidget > QWidget{background:transparent;}");
    s += QStringLiteral("QScrollBar:horizontal{height:2px;margin:0;}");
    s += QStringLiteral("QScrollBar:vertical{width:2px;margin:0;}");
    s += QStringLiteral("QScrollBar::handle{background:%1;}").arg(border);
    // Arrow buttons and page areas are stripped here and in the next two rules, so that the handle
    // is what shows of the thin bar.
    s += QStringLiteral("QScrollBar::add-line,QScrollBar::sub-line{border:0;height:0;}");
    s += QStringLiteral("QScrollBar::up-arrow,QScrollBar::down-arrow{border:0;width:0;height:0;}");
    s += QStringLiteral("QScrollBar::add-page,QScrollBar::sub-page{background:none;}");
    // QTextBrowser is a QTextEdit, so the QTextEdit rules above match it with equal weight. This
    // rule and the focus rule after it must stay below them, or the border and the accent on focus
    // would return.
    s += QStringLiteral("QTextBrowser{background:#FFF;color:#000;border:0;padding-top:10px;}");
    s += QStringLiteral("QTextBrowser:focus{border:0;}");
    s += QStringLiteral("QTextBrowser QScrollBar::handle{background:%1;}").arg(accent);
    s += QStringLiteral("QSlider{height:12px;}");
    s += QStringLiteral("QSlider::groove:horizontal{background:%1;height:2px;}").arg(border);
    // The negative margins let the handle reach 5 px beyond the 2 px groove on both sides: 2 + 5 +
    // 5 = 12, the slider's height. A radius of 6 is half of that, which makes the handle round at
    // the 12 px width of the hover rule.
    s += QStringLiteral("QSlider::handle{width:0;height:0;margin-top:-5px;margin-bottom:-5px;border-radius:6px;"
                        "background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 %1,stop:1 %2);}")
             .arg(QLatin1String(colors.HandleStart), QLatin1String(colors.HandleEnd));
    s += QStringLiteral("QSlider::handle:hover{width:12px;height:12px;}");
    s += QStringLiteral("QDialog{background-color:#222;}");
    // WDialog gives these object names to its title label and button row. The child selector keeps
    // the rule off widgets of the same name deeper down.
    s += QStringLiteral("QDialog > #head{padding:7px;border-bottom:1px solid #000;background:#222;}");
    // The black shows through the 1 px padding here and the 1 px spacing WDialog sets between
    // buttons, which draws thin dividing lines.
    s += QStringLiteral("QDialog > #btns{background:#000;padding-top:1px;}");
    s += QStringLiteral("QDialog > #btns QPushButton{color:#FFF;padding:7px 0 10px;background:#222;}");
    s += QStringLiteral("QDialog > #btns QPushButton::disabled{color:#AAA;}");
    s += QStringLiteral("QListWidget{border:none;show-decoration-selected:0;outline:0;font-family:qlfont;"
                        "font-size:15px;color:#FFF;background:transparent;}");
    s += QStringLiteral("QListWidget:item{border:none;outline:none;height:35px;padding-left:7px;}");
    s += QStringLiteral("QListWidget:item:selected{background:%1;}").arg(accent);
    s += QStringLiteral("QMenu{background-color:#222;padding:1px;}");
    s += QStringLiteral("QMenu QFrame{background-color:#222;}");
    // Labels placed in a menu get the same padding and highlight as plain menu items; change these
    // two rules together with the two that follow.
    s += QStringLiteral("QMenu QLabel{color:#FFF;padding:4px 50px 6px 5px;font-family:qlfont;}");
    s += QStringLiteral("QMenu QLabel:hover{background:%1;}").arg(accent);
    s += QStringLiteral("QMenu::item{color:#FFF;padding:4px 50px 6px 5px;font-family:qlfont;}");
    s += QStringLiteral("QMenu::item:selected{background:%1;}").arg(accent);
    s += QStringLiteral("QSizeGrip{image:url(:/img/grip.svg);width:16px;height:16px;}");
    s += QStringLiteral("MError{background:rgba(0,0,0,80%);}");
    s += QStringLiteral("MError #Foot{border-radius:5px;background:#DDD;}");
    s += QStringLiteral("MError #Btns{border-radius:5px;background:#000;}");
    s += QStringLiteral("MError QPushButton{%1}").arg(errorButton);
    s += QStringLiteral("MLoad{background:rgba(0,0,0,80%);}");
    s += QStringLiteral("MLoad QPushButton{%1border-radius:5px;}").arg(errorButton);
    s += QStringLiteral("#Body{background:#000;}");
    s += QStringLiteral("#submit{border-radius:5px;background:%1;}").arg(QLatin1String(colors.Confirm));
    // The text sits in child labels, so its colour is set on them; set on #submit alone it would
    // lose to the general QLabel rule.
    s += QStringLiteral("#submit QLabel{font-weight:bold;color:#FFF;}");
    s += QStringLiteral("#reset{background:%1;font-weight:bold;color:#FFF;border-radius:5px;padding-top:3px;"
                        "padding-bottom:6px;margin-top:15px;}").arg(QLatin1String(colors.AlertBackground));
    s += QStringLiteral("#error{color:%1;}").arg(QLatin1String(colors.AlertText));
    // Outranks the single-name rules below, so a label inside #main that is called name, time or
    // desc takes its size from them but stays white.
    s += QStringLiteral("#main QLabel{color:#FFF;}");
    s += QStringLiteral("#sect{border-bottom:1px solid %1;font-size:16px;font-weight:bold;margin-bottom:5px;"
                        "color:%2;}").arg(border, light);
    s += QStringLiteral("#name{font-size:14px;color:%1;}").arg(light);
    s += QStringLiteral("#time{font-size:11px;color:%1;}").arg(dim);
    s += QStringLiteral("#desc{font-size:13px;color:%1;}").arg(dim);
    // Two object names outrank the plain #name rule; the colour is not repeated, so it still comes
    // from there.
    s += QStringLiteral("#course #name{font-size:14px;font-weight:bold;}");
    s += QStringLiteral("#pub{font-size:13px;font-weight:bold;color:%1;}").arg(dim);
    s += QStringLiteral("#size{font-size:13px;font-weight:bold;color:%1;}").arg(dim);
    s += QStringLiteral("WSegment > #head > #name{font-size:15px;font-weight:bold;}");
    return s;
}
