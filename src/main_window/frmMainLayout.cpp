// The main window's controls, menus, popups and toolbar, as its design tables give
// them; what they do is in frmMain.cpp.
#include "app/Icons.h"
#include "main_window/ClientArea.h"
#include "main_window/ImageLibrary.h"
#include "main_window/ImageList.h"
#include "main_window/PictureControl.h"
#include "main_window/PictureHolder.h"
#include "main_window/frmMain.h"
#include "platform/ui/FixedSizeWindow.h"
#include "platform/ui/TwipsControls.h"

#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// Builds the window in a fixed order: the client area first, as the parent of every control, then
// the controls, menus, popups and toolbar, then the accessible names. The size is fixed only after
// all of them exist, so the layout settles around everything that was added.
void frmMain::setupUi() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vanu Logo Manager"));
    setWindowIcon(QIcon(Icons::pixmap(Icon::Program)));
    // Fixed single border with a minimise box and no maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The client area is the central widget, and every control is placed inside it in twips. Its
    // fixed 7944 by 6384 twips is the size the fixed window grows from.
    m_client = new ClientArea(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    m_client->setFixedSize(Twips::size(7944, 6384));
    // A palette's Window colour only paints when the widget fills its own background, so the grey
    // needs autoFillBackground as well.
    QPalette grey = m_client->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    m_client->setPalette(grey);
    m_client->setAutoFillBackground(true);
    setCentralWidget(m_client);

    buildControls();
    buildMenus();
    buildPopups();
    buildToolbar();
    nameForScreenReaders();
    // SetFixedSize holds the window at its layout's size hint, so it cannot be resized and ends up
    // as the client area plus the menu bar. This is also why centreOnScreen calls adjustSize
    // before centring.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    FixedSizeWindow::apply(this);
}

// Each control is made as a child of the client area from its name and a rectangle of left, top,
// width and height in twips. For example, the status bar's top of 6108 plus its height of 276
// gives exactly the client area's 6384.
void frmMain::buildControls() {
    const TwipsControls controls(m_client);
    // The client area takes its background tile from Bild's picture. Bild itself stays hidden, as
    // every PictureHolder does, so its rectangle never shows.
    Bild = controls.add<PictureHolder>(QStringLiteral("Bild"), 6120, 1320, 252, 372);
    m_client->setTileHolder(Bild);

    // The top strip, 492 twips high. The toolbar is made inside it in buildToolbar rather than in
    // the main window's toolbar area.
    Frame2 = controls.add<QFrame>(QStringLiteral("Frame2"), 0, 0, 7932, 492);
    Frame2->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Frame2->setAutoFillBackground(true);

    // The library and the preview share a top of 1200 and a height of 1692, side by side: the
    // library runs from 120 to 2652 and the preview from 2760 to 5172.
    TV1 = controls.add<ImageLibrary>(QStringLiteral("TV1"), 120, 1200, 2532, 1692);
    Label4 = controls.label(QStringLiteral("Label4"), QStringLiteral("CurrentImage:"), 3456, 840, 1020, 192);
    CurrentPicture = controls.add<PictureControl>(QStringLiteral("CurrentPicture"), 2760, 1200, 2412, 1692,
                                                  QStringLiteral("CurrentPicture"));
    // The captions sit at top 3240, just above the slots' row at 3480.
    Label1 = controls.label(QStringLiteral("Label1"), QStringLiteral("Action Screen#1[starting]"), 480, 3240,
                            1812, 192);
    Label2 = controls.label(QStringLiteral("Label2"), QStringLiteral("Action Screen#2[wait]"), 3192, 3240,
                            1560, 192);
    Label3 = controls.label(QStringLiteral("Label3"), QStringLiteral("Action Screen#3[shut down]"), 5484,
                            3240, 2004, 192);
    // Sized to their captions, growing to the right from their design positions.
    for (QLabel* label : {Label4, Label1, Label2, Label3})
        label->adjustSize();
    // The three slots share a top of 3480 and a height of 1692, at lefts 120, 2760 and 5280. The
    // wait slot shares the preview's left and width, so the two line up in one column.
    Startlogo = controls.add<PictureControl>(QStringLiteral("Startlogo"), 120, 3480, 2532, 1692,
                                             QStringLiteral("Startlogo"));
    WaitForShutdown = controls.add<PictureControl>(QStringLiteral("WaitForShutdown"), 2760, 3480, 2412, 1692,
                                                   QStringLiteral("WaitForShutdown"));
    Shutdown = controls.add<PictureControl>(QStringLiteral("Shutdown"), 5280, 3480, 2412, 1692,
                                            QStringLiteral("Shutdown"));
    // Both buttons sit at top 5400 and are 492 high, so they end at 5892, above the status bar at
    // 6108. Only Command2 has a mnemonic (Alt+E).
    Command1 =
        controls.button(QStringLiteral("Command1"), QStringLiteral("Save and exit"), 120, 5400, 2892, 492);
    Command2 = controls.button(QStringLiteral("Command2"), QStringLiteral("&Exit"), 5880, 5400, 1932, 492);

    // The status bar is a child of the client area placed like any other control, not the main
    // window's own status bar. Its size grip is disabled because the window cannot be resized.
    StatusBar1 = controls.add<QStatusBar>(QStringLiteral("StatusBar1"), 0, 6108, 7944, 276);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setAutoFillBackground(true);

    // Image1 and Image2 hold the drop and carry icons. A press on a non-empty picture gives it
    // Image2's carry icon, and entering another control swaps in Image1's drop icon; leaving puts
    // the carry icon back.
    Image1 = controls.add<PictureHolder>(QStringLiteral("Image1"), 3960, 5280, 384, 384);
    Image1->setPicture(Picture(Icons::image(Icon::Drop)));
    Image2 = controls.add<PictureHolder>(QStringLiteral("Image2"), 4440, 5280, 384, 384);
    Image2->setPicture(Picture(Icons::image(Icon::Carry)));

    // A repeating timer: once started, ShowTipsOnBar runs every 500 ms until onBareMouseMove stops
    // it. The bar is only rewritten when the tip differs from what it shows.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(500);

    // Tab goes from the library to the preview, the three slots left to right and the
    // two buttons.
    QWidget* const tabOrder[] = {TV1,      CurrentPicture, Startlogo, WaitForShutdown,
                                 Shutdown, Command1,       Command2};
    // Starting at 1 chains each neighbouring pair, so the seven widgets take six setTabOrder
    // calls.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

// The shortcut defaults to an empty key sequence, which means no shortcut. Every call in this file
// passes a command, so each item is wired to the same handler as any other item that offers that
// command.
QAction* frmMain::addItem(QMenu* menu, const QString& name, const QString& caption,
                          void (frmMain::*command)(), const QKeySequence& shortcut) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    if (command)
        connect(action, &QAction::triggered, this, command);
    return action;
}

// Separators get object names too, so every entry of a menu carries a name.
void frmMain::addSeparator(QMenu* menu, const QString& name) {
    menu->addSeparator()->setObjectName(name);
}

// Menus appear in the bar in the order they are added here: File, Settings, Help.
QMenu* frmMain::addMenu(const QString& name, const QString& caption) {
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(name);
    return menu;
}

void frmMain::buildMenus() {
    umDatei = addMenu(QStringLiteral("umDatei"), QStringLiteral("&File"));
    // These shortcuts use QAction's default window context. Ctrl+O, Delete, Ctrl+F, Ctrl+R and F1
    // therefore work wherever the focus is in this window; Delete, for instance, also opens the
    // delete command while the library has focus.
    umNewPicture = addItem(umDatei, QStringLiteral("umNewPicture"), QStringLiteral("&Load image..."),
                           &frmMain::umNewPicture_Click, QKeySequence(Qt::CTRL | Qt::Key_O));
    umDeletePicture = addItem(umDatei, QStringLiteral("umDeletePicture"), QStringLiteral("&Delete image..."),
                              &frmMain::umDeletePicture_Click, QKeySequence(Qt::Key_Delete));
    umSearchPicture = addItem(umDatei, QStringLiteral("umSearchPicture"), QStringLiteral("Fi&nd... "),
                              &frmMain::umSearchPicture_Click, QKeySequence(Qt::CTRL | Qt::Key_F));
    addSeparator(umDatei, QStringLiteral("TR"));
    umRestoreLogos = addItem(umDatei, QStringLiteral("umRestoreLogos"), QStringLiteral("Restore &originals"),
                             &frmMain::umRestoreLogos_Click, QKeySequence(Qt::CTRL | Qt::Key_R));
    addSeparator(umDatei, QStringLiteral("TRE"));
    umExit = addItem(umDatei, QStringLiteral("umExit"), QStringLiteral("&Exit"), &frmMain::umExit_Click);

    mSettings = addMenu(QStringLiteral("mSettings"), QStringLiteral("&Settings"));
    umHintergrundbild = addItem(mSettings, QStringLiteral("umHintergrundbild"),
                                QStringLiteral("Background &picture"), &frmMain::umHintergrundbild_Click);
    umInstallation = addItem(mSettings, QStringLiteral("umInstallation"),
                             QStringLiteral("Windows 95 &installation..."), &frmMain::umInstallation_Click);

    mHilfe = addMenu(QStringLiteral("mHilfe"), QStringLiteral("&Help"));
    umHilfeInhalt = addItem(mHilfe, QStringLiteral("umHilfeInhalt"), QStringLiteral("&Contents"),
                            &frmMain::umHilfeInhalt_Click, QKeySequence(Qt::Key_F1));
    umHilfeSuchen = addItem(mHilfe, QStringLiteral("umHilfeSuchen"), QStringLiteral("&Search for help on..."),
                            &frmMain::umHilfeSuchen_Click);
    addSeparator(mHilfe, QStringLiteral("t4"));
    umInfo = addItem(mHilfe, QStringLiteral("umInfo"), QStringLiteral("Abo&ut"), &frmMain::umInfo_Click);
}

// Popups are menus of the window that never appear in the menu bar. An item that does
// what another does runs that item's command.
void frmMain::buildPopups() {
    // Each popup is owned by the window, so it is deleted with it. It is never added to the menu
    // bar; it is only shown through popUp.
    auto popup = [this](const QString& name, const QString& caption) {
        auto* menu = new QMenu(caption, this);
        menu->setObjectName(name);
        return menu;
    };

    // Opened by a right click on the bare client area. Its Exit runs umExit_Click, so it asks
    // about unsaved changes just as File, Exit does. No popup item has a shortcut.
    MP = popup(QStringLiteral("MP"), QStringLiteral("Main-Popup"));
    umHelp = addItem(MP, QStringLiteral("umHelp"), QStringLiteral("&Help"), &frmMain::umHilfeInhalt_Click);
    addSeparator(MP, QStringLiteral("t2"));
    umRestoreLogos2 = addItem(MP, QStringLiteral("umRestoreLogos2"), QStringLiteral("Restore &originals"),
                              &frmMain::umRestoreLogos_Click);
    addSeparator(MP, QStringLiteral("t1"));
    umEnde = addItem(MP, QStringLiteral("umEnde"), QStringLiteral("&Exit"), &frmMain::umExit_Click);

    // picture_PopUp opens CP for the preview and OtherPop for the three slots. Both "View full
    // size" items go to umOSize_Click, which shows the picture that picture_PopUp has just handed
    // to the viewer.
    CP = popup(QStringLiteral("CP"), QStringLiteral("CurPic-Popup"));
    umLoadImage = addItem(CP, QStringLiteral("umLoadImage"), QStringLiteral("&Load image"),
                          &frmMain::umNewPicture_Click);
    umDelete = addItem(CP, QStringLiteral("umDelete"), QStringLiteral("&Delete image"),
                       &frmMain::umDeletePicture_Click);
    UmSearch =
        addItem(CP, QStringLiteral("UmSearch"), QStringLiteral("Fi&nd..."), &frmMain::umSearchPicture_Click);
    addSeparator(CP, QStringLiteral("t"));
    umOSize =
        addItem(CP, QStringLiteral("umOSize"), QStringLiteral("View full &size"), &frmMain::umOSize_Click);

    OtherPop = popup(QStringLiteral("OtherPop"), QStringLiteral("Other"));
    umDel = addItem(OtherPop, QStringLiteral("umDel"), QStringLiteral("&Delete image"),
                    &frmMain::umDeletePicture_Click);
    addSeparator(OtherPop, QStringLiteral("t3"));
    umOSize2 = addItem(OtherPop, QStringLiteral("umOSize2"), QStringLiteral("View full &size"),
                       &frmMain::umOSize_Click);

    // Opened by a right click or the Menu key on the library. Its one item clears the user imports
    // from both the tree and the settings store.
    umBackset = popup(QStringLiteral("umBackset"), QStringLiteral("umBackset"));
    umZuruecksetzen = addItem(umBackset, QStringLiteral("umZurücksetzen"), QStringLiteral("Cle&ar"),
                              &frmMain::umZuruecksetzen_Click);
}

void frmMain::buildToolbar() {
    // The toolbar is placed in twips inside Frame2, at 120 by 120 from the frame's corner.
    Toolbar1 = TwipsControls(Frame2).add<QToolBar>(QStringLiteral("Toolbar1"), 120, 120, 2772, 324);
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(16, 16));

    struct Button {
        QString key;
        QString tooltip;
        int icon;
    };
    // Each key is what Toolbar1_ButtonClick dispatches on, and each icon number indexes ImageList.
    // The entry with an empty key marks a gap between Delete and Find. Save runs Command1_Click,
    // which runs the install job only when there are unsaved changes and otherwise just closes.
    const Button buttons[] = {{QStringLiteral("Open"), QStringLiteral("Load image"), 1},
                              {QStringLiteral("Save"), QStringLiteral("Save changes and exit"), 2},
                              {QStringLiteral("Delete"), QStringLiteral("Delete image"), 3},
                              {QString(), QString(), 0},
                              {QStringLiteral("Find"), QStringLiteral("Find..."), 4},
                              {QStringLiteral("Restore"), QStringLiteral("Restore originals"), 5}};
    for (const Button& button : buttons) {
        // A gap is a plain widget, not an action, so it can never trigger actionTriggered.
        if (button.key.isEmpty()) {
            // A placeholder: a gap, no button.
            auto* gap = new QWidget(Toolbar1);
            gap->setFixedWidth(8);
            Toolbar1->addWidget(gap);
            continue;
        }
        // The button shows no text. The key rides in the action's data, where the single
        // connection below reads it back, so these keys must match the strings
        // Toolbar1_ButtonClick tests.
        QAction* action = Toolbar1->addAction(ImageList::icon(button.icon), QString());
        action->setData(button.key);
        action->setToolTip(button.tooltip);
        action->setObjectName(QStringLiteral("Toolbar1_") + button.key);
        // The cast yields null if the toolbar made no tool button for the action, and the block is
        // then skipped. With auto-raise off, the button's frame is always drawn.
        if (auto* toolButton = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(action))) {
            toolButton->setAutoRaise(false);
            // No caption: a screen reader says what the tooltip says.
            toolButton->setAccessibleName(button.tooltip);
        }
    }
    // One connection serves the whole toolbar, because actionTriggered fires for each of its
    // actions.
    connect(Toolbar1, &QToolBar::actionTriggered, this,
            [this](QAction* action) { Toolbar1_ButtonClick(action->data().toString()); });
}

// What a screen reader says for the controls that show no text of their own. The
// status bar is named by the text it shows; renaming it tells assistive technology
// of each change, which the status bar itself does not.
void frmMain::nameForScreenReaders() {
    TV1->setAccessibleName(QStringLiteral("Image library"));
    CurrentPicture->setAccessibleName(QStringLiteral("Preview of the current image"));
    Startlogo->setAccessibleName(QStringLiteral("Startup screen (LOGO.SYS)"));
    WaitForShutdown->setAccessibleName(QStringLiteral("Wait screen (LOGOW.SYS)"));
    Shutdown->setAccessibleName(QStringLiteral("Shutdown screen (LOGOS.SYS)"));
    // The slots' descriptions say whether their screen animates.
    Startlogo->setScreen(Screen::Startup);
    WaitForShutdown->setScreen(Screen::Wait);
    Shutdown->setScreen(Screen::Shutdown);
    // The name falls back to "Status bar" whenever the message is empty, for instance after a
    // cleared message, so it is never blank.
    const auto nameStatusBar = [this](const QString& text) {
        StatusBar1->setAccessibleName(text.isEmpty() ? QStringLiteral("Status bar") : text);
    };
    // Names the bar once for the message it holds now, since messageChanged only reports changes
    // made later.
    nameStatusBar(StatusBar1->currentMessage());
    // With the window as context, the connection ends when the window is destroyed.
    connect(StatusBar1, &QStatusBar::messageChanged, this, nameStatusBar);
}
