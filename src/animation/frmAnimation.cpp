/*
 * Holds one screen picture and the controls that turn it into a palette-animated screen. Every
 * control change goes to settingsChanged, which restarts a short single-shot timer, and the
 * timer's timeout runs rebuild. rebuild reads the controls into an AnimationRecipe, builds
 * m_result from m_base with AnimationBuilder and hands it to the PaletteAnimation, whose
 * frameChanged signal feeds showFrame. setPicture sets m_base and resets the animate box, first
 * entry and part choice, then rebuilds at once. The animation runs only while the window is shown,
 * and saving rebuilds first, so the written file matches the controls even while the timer is
 * still pending.
 */
#include "animation/frmAnimation.h"

#include "animation/AnimationBuilder.h"
#include "images/FileErrorBox.h"
#include "images/ImageImport.h"
#include "images/PaletteAnimation.h"
#include "main_window/frmMain.h"
#include "platform/drives/DriveMap.h"
#include "platform/files/NewFile.h"
#include "platform/pictures/PictureFile.h"
#include "platform/pictures/ScreenBitmap.h"
#include "platform/settings/ConfigPaths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FixedSizeWindow.h"
#include "platform/ui/OneWindow.h"
#include "platform/ui/TwipsControls.h"
#include "platform/ui/WindowCentring.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>

namespace {

// The entry from which the boot's own startup screen rotates: the start for a
// picture that has no animation yet.
constexpr int DefaultFirstEntry = 236;
// A band along the bottom, as on the boot's own screen.
constexpr int DefaultBandTop = 380;
constexpr int DefaultBandHeight = 20;
// Settings are applied once they rest this long, so that a spin box held down
// does not quantise the picture at every step.
constexpr int RebuildDelayMs = 120;

// The filter offers the three picture types first and any file second.
const OpenFileRequest LayerDialog{
    QStringLiteral("Choose a layer"),
    QStringLiteral("Pictures (*.bmp *.png *.gif)|*.bmp;*.png;*.gif|All files (*)|*|")};

// The name NewFile::write is given for each saved screen, together with the data folder and the
// bmp extension.
const QString SavedStem = QStringLiteral("Animated screen");

} // namespace

// The window OneWindow holds; closeEvent releases it.
frmAnimation* frmAnimation::instance() {
    return OneWindow<frmAnimation>::get();
}

// Loads or reuses the one window with main as its parent, gives it the picture (which resets the
// controls and rebuilds), then brings it to the front.
frmAnimation& frmAnimation::open(frmMain& main, const Picture& picture) {
    frmAnimation& window = OneWindow<frmAnimation>::load(main);
    window.setPicture(picture);
    window.show();
    window.raise();
    window.activateWindow();
    return window;
}

// CustomizeWindowHint limits the frame to the hints listed after it, so the fixed-size window has
// a title, system menu and close button but no minimise or maximise.
frmAnimation::frmAnimation(frmMain& main)
    : QWidget(&main, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_main(main) {
    setObjectName(QStringLiteral("frmAnimation"));
    setWindowTitle(QStringLiteral("Animation"));
    // Deleted once closed; closeEvent releases it from OneWindow before that happens.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips::size(8400, 6780));
    FixedSizeWindow::apply(this);

    m_animation = new PaletteAnimation(this);
    // Single-shot, so each start() while it runs begins the wait again and only the last of a
    // burst of changes leads to a rebuild.
    m_rebuild = new QTimer(this);
    m_rebuild->setSingleShot(true);
    m_rebuild->setInterval(RebuildDelayMs);
    // The controls must exist before connectControls wires them.
    buildControls();
    connectControls();
    // Centred on the screen: the window is larger than the main window.
    if (const QScreen* screen = main.screen())
        WindowCentring::centre(this, screen->availableGeometry(), WindowCentring::frameOf(&main));
}

void frmAnimation::buildControls() {
    const TwipsControls controls(this);
    // Positions and sizes are left, top, width and height in twips: the picture takes the left
    // column and every other control sits from 5040 rightwards.
    Picture1 = controls.add<QLabel>(QStringLiteral("Picture1"), 120, 120, 4800, 6000);
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setAccessibleName(QStringLiteral("The screen, playing as the boot plays it"));

    chkAnimate = controls.add<QCheckBox>(QStringLiteral("chkAnimate"), 5040, 120, 3240, 252,
                                         QStringLiteral("&Animate the palette"));
    auto* from =
        controls.label(QStringLiteral("lblFrom"), QStringLiteral("&From entry"), 5280, 456, 1080, 252);
    spnFirst = controls.add<QSpinBox>(QStringLiteral("spnFirst"), 6360, 420, 840, 312);
    // Entry 0 can never rotate, so the still part keeps at least one entry: with 1 it has only
    // entry 0.
    spnFirst->setRange(1, 255);
    spnFirst->setAccessibleName(QStringLiteral("First animated palette entry"));
    from->setBuddy(spnFirst);
    controls.label(QStringLiteral("lblTo"), QStringLiteral("to 255"), 7320, 456, 840, 252);

    fraPart = controls.add<QGroupBox>(QStringLiteral("fraPart"), 5040, 840, 3240, 3600,
                                      QStringLiteral("Animated part"));
    buildPartControls();

    lblInfo = controls.label(QStringLiteral("lblInfo"), QString(), 5040, 4560, 3240, 1080);
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdSave = controls.button(QStringLiteral("cmdSave"), QStringLiteral("&Save as new screen"), 5040, 5760,
                              1800, 372);
    cmdClose = controls.button(QStringLiteral("cmdClose"), QStringLiteral("Close"), 6960, 5760, 1320, 372);
    // Plain text because it shows a saved path; hidden until setStatus has text for it.
    lblStatus = controls.label(QStringLiteral("lblStatus"), QString(), 120, 6240, 8160, 432);
    lblStatus->setWordWrap(true);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->hide();
}

void frmAnimation::buildPartControls() {
    // These controls are children of the group box, so their coordinates count from its corner,
    // and the three radio buttons are exclusive because they share that parent.
    const TwipsControls controls(fraPart);
    optPalette = controls.add<QRadioButton>(QStringLiteral("optPalette"), 120, 300, 3000, 252,
                                            QStringLiteral("&Palette only"));
    optBand =
        controls.add<QRadioButton>(QStringLiteral("optBand"), 120, 600, 3000, 252, QStringLiteral("&Band"));
    cboBand = controls.add<QComboBox>(QStringLiteral("cboBand"), 360, 900, 2760, 312);
    // Each item carries its BandKind as an int, which recipe() turns back into the kind.
    cboBand->addItem(QStringLiteral("Moving bar"), int(BandKind::MovingBar));
    cboBand->addItem(QStringLiteral("Rainbow"), int(BandKind::Rainbow));
    cboBand->addItem(QStringLiteral("Pulse"), int(BandKind::Pulse));
    cboBand->setAccessibleName(QStringLiteral("Kind of band"));
    auto* top = controls.label(QStringLiteral("lblTop"), QStringLiteral("&Top row"), 360, 1284, 960, 252);
    spnTop = controls.add<QSpinBox>(QStringLiteral("spnTop"), 1320, 1248, 840, 312);
    spnTop->setRange(0, 399);
    spnTop->setValue(DefaultBandTop);
    top->setBuddy(spnTop);
    auto* height =
        controls.label(QStringLiteral("lblHeight"), QStringLiteral("&Height"), 360, 1644, 960, 252);
    spnHeight = controls.add<QSpinBox>(QStringLiteral("spnHeight"), 1320, 1608, 840, 312);
    spnHeight->setRange(1, 400);
    spnHeight->setValue(DefaultBandHeight);
    height->setBuddy(spnHeight);
    optLayer = controls.add<QRadioButton>(QStringLiteral("optLayer"), 120, 2040, 3000, 252,
                                          QStringLiteral("&Layer"));
    cmdLayer =
        controls.button(QStringLiteral("cmdLayer"), QStringLiteral("Choose la&yer..."), 360, 2340, 1800, 372);
    lblLayer =
        controls.label(QStringLiteral("lblLayer"), QStringLiteral("(no layer chosen)"), 360, 2760, 2760, 372);
    lblLayer->setTextFormat(Qt::PlainText);
    chkBandColours = controls.add<QCheckBox>(QStringLiteral("chkBandColours"), 360, 3180, 2760, 252,
                                             QStringLiteral("Paint it with the band's &colours"));
    // Checked before connectControls runs, so no change signal fires for it.
    optPalette->setChecked(true);
}

void frmAnimation::connectControls() {
    connect(m_animation, &PaletteAnimation::frameChanged, this, &frmAnimation::showFrame);
    connect(m_rebuild, &QTimer::timeout, this, &frmAnimation::rebuild);
    // Each setting goes to settingsChanged rather than to rebuild, so it passes through the delay;
    // a radio click toggles two buttons, and the timer merges both calls into one rebuild.
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(chkAnimate), static_cast<QAbstractButton*>(optPalette),
          static_cast<QAbstractButton*>(optBand), static_cast<QAbstractButton*>(optLayer),
          static_cast<QAbstractButton*>(chkBandColours)})
        connect(button, &QAbstractButton::toggled, this, &frmAnimation::settingsChanged);
    for (QSpinBox* spin : {spnFirst, spnTop, spnHeight})
        connect(spin, &QSpinBox::valueChanged, this, &frmAnimation::settingsChanged);
    connect(cboBand, &QComboBox::currentIndexChanged, this, &frmAnimation::settingsChanged);
    connect(cmdLayer, &QPushButton::clicked, this, &frmAnimation::chooseLayer);
    connect(cmdSave, &QPushButton::clicked, this, &frmAnimation::save);
    // Ends in closeEvent, which releases the window.
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

// The controls start from the picture's own animation, if it has one.
void frmAnimation::setPicture(const Picture& picture) {
    m_base = picture;
    const auto first = PaletteAnimation::firstCycledEntry(picture);
    // Blocked so these resets do not start the timer; rebuild at the end runs at once instead.
    const QSignalBlocker blockAnimate(chkAnimate);
    const QSignalBlocker blockFirst(spnFirst);
    const QSignalBlocker blockPalette(optPalette);
    chkAnimate->setChecked(first.has_value());
    // A picture whose animation starts at entry 240 checks the box and shows 240; one without
    // animation leaves the box clear with 236 ready.
    spnFirst->setValue(first.value_or(DefaultFirstEntry));
    optPalette->setChecked(true);
    // Clears the message of a save made for the previous picture.
    setStatus(QString());
    rebuild();
}

AnimationRecipe frmAnimation::recipe() const {
    AnimationRecipe recipe;
    // Left unset when the box is clear, which describe reads as a still screen.
    if (chkAnimate->isChecked())
        recipe.firstEntry = spnFirst->value();
    // Band is checked before Layer, and PaletteOnly is what remains.
    recipe.part = optBand->isChecked()    ? AnimationRecipe::Part::Band
                  : optLayer->isChecked() ? AnimationRecipe::Part::Layer
                                          : AnimationRecipe::Part::PaletteOnly;
    recipe.band = BandKind(cboBand->currentData().toInt());
    recipe.bandTop = spnTop->value();
    recipe.bandHeight = spnHeight->value();
    // May be an empty picture until a layer is chosen.
    recipe.layer = m_layer;
    recipe.layerColours = chkBandColours->isChecked() ? AnimationRecipe::LayerColours::Band
                                                      : AnimationRecipe::LayerColours::Own;
    return recipe;
}

// A band or a layer needs rotating entries; without them only the palette choice
// is left.
void frmAnimation::settingsChanged() {
    if (!chkAnimate->isChecked() && !optPalette->isChecked()) {
        // Blocked so optPalette's own toggled signal does not re-enter this slot; enableControls
        // then disables the band and layer choices.
        const QSignalBlocker block(optPalette);
        optPalette->setChecked(true);
    }
    enableControls();
    // Any change clears the save message, since it no longer describes what the controls show.
    setStatus(QString());
    // With a spin box held down and stepping every few milliseconds, each step restarts the 120 ms
    // wait, so the picture is quantised once, 120 ms after the last step.
    m_rebuild->start();
}

void frmAnimation::enableControls() {
    const bool animate = chkAnimate->isChecked();
    const bool band = optBand->isChecked();
    const bool layer = optLayer->isChecked();
    spnFirst->setEnabled(animate);
    optBand->setEnabled(animate);
    optLayer->setEnabled(animate);
    // The band kind matters for a band, or for a layer painted with the band's colours; otherwise
    // its box is disabled.
    cboBand->setEnabled(band || (layer && chkBandColours->isChecked()));
    spnTop->setEnabled(band);
    spnHeight->setEnabled(band);
    cmdLayer->setEnabled(layer);
    chkBandColours->setEnabled(layer);
    // Saving needs a picture, whatever the other settings are.
    cmdSave->setEnabled(!m_base.isEmpty());
}

void frmAnimation::rebuild() {
    // Stops a pending timeout so a call from save or setPicture is not followed by a second,
    // identical rebuild.
    m_rebuild->stop();
    enableControls();
    m_result = AnimationBuilder::build(m_base, recipe());
    m_animation->setPicture(m_result);
    // Shown directly so the preview changes before the animation's next frameChanged; a still
    // result shows its plain image.
    showFrame(m_animation->isAnimated() ? m_animation->frame() : m_result.image());
    // open() sets the picture before showing the window, so the animation starts only once
    // showEvent runs.
    m_animation->setRunning(isVisible());
    describe();
}

// The checks go from no picture, to a clear box, to palette only, to a layer not yet chosen; a
// band or a chosen layer gets the last text, where first entry 236 gives entries 236 to 255, 20
// colours, and entries 0 to 235 for the rest.
void frmAnimation::describe() {
    const AnimationRecipe settings = recipe();
    QString text;
    if (m_base.isEmpty())
        text = QStringLiteral("There is no picture to animate.");
    else if (!settings.firstEntry)
        text = QStringLiteral("The screen stays still.");
    else if (settings.part == AnimationRecipe::Part::PaletteOnly)
        text = QStringLiteral("Palette entries %1 to 255 of the picture rotate, one step every %2 ms, as at "
                              "the boot.")
                   .arg(*settings.firstEntry)
                   .arg(PaletteAnimation::StepMilliseconds);
    else if (settings.part == AnimationRecipe::Part::Layer && m_layer.isEmpty())
        text = QStringLiteral("Choose a layer: its non-transparent (or non-black) pixels will animate.");
    else
        text =
            QStringLiteral("Entries %1 to 255 (%2 colours) animate; the rest of the picture is fitted into "
                           "entries 0 to %3, so nothing else moves.")
                .arg(*settings.firstEntry)
                .arg(256 - *settings.firstEntry)
                .arg(*settings.firstEntry - 1);
    lblInfo->setText(text);
    // The same text describes the live picture to assistive tools.
    Picture1->setAccessibleDescription(text);
}

void frmAnimation::showFrame(const QImage& frame) {
    // Kept for frame(); a null image clears the label rather than converting an empty pixmap.
    m_frame = frame;
    Picture1->setPixmap(frame.isNull() ? QPixmap() : QPixmap::fromImage(frame));
}

void frmAnimation::chooseLayer() {
    const std::optional<QString> chosen = Dialogs::current().openFile(this, LayerDialog);
    // A cancelled dialog leaves the current layer as it was.
    if (!chosen)
        return;
    const PictureLoad loaded = PictureFile::load(*chosen);
    // An unreadable file also keeps the previous layer.
    if (!loaded.ok()) {
        FileErrorBox::show(this, QStringLiteral("The layer could not be used."), *chosen,
                           QStringLiteral("It is no picture this program can read"));
        return;
    }
    m_layer = loaded.picture;
    lblLayer->setText(QFileInfo(*chosen).fileName());
    lblLayer->setToolTip(*chosen);
    // Goes through the same delayed rebuild as any control.
    settingsChanged();
}

// A new file in the program's data folder, imported as the load command imports
// one: the user's own pictures are never written.
void frmAnimation::save() {
    // Builds from the current controls, even if the delay timer has not fired yet.
    rebuild();
    // Empty only without a base picture, when the button is also disabled.
    if (m_result.isEmpty())
        return;
    const QString folder = ConfigPaths::dataDir();
    const NewFile::Written written =
        NewFile::write(folder, SavedStem, QStringLiteral("bmp"), ScreenBitmap::encode(m_result));
    if (!written.result) {
        FileErrorBox::show(this, QStringLiteral("The animated screen could not be saved."), folder,
                           written.result.reason());
        return;
    }
    // An empty path means the file lies outside every mapped drive, so the import cannot reach it.
    const QString path = DriveMap::toDosPath(written.hostPath);
    if (path.isEmpty()) {
        FileErrorBox::show(
            this, QStringLiteral("The animated screen was saved but cannot be added to the library."),
            written.hostPath, QStringLiteral("It lies on none of the program's drives"));
        return;
    }
    // The import is given the drive path, not the host path.
    ImageImport::ImportImage(m_main, path);
    setStatus(QStringLiteral("Saved as %1, listed under User imports and shown in the preview.").arg(path));
}

// What the last save did; hidden while there is nothing to say.
void frmAnimation::setStatus(const QString& text) {
    lblStatus->setText(text);
    lblStatus->setVisible(!text.isEmpty());
}

void frmAnimation::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Paired with hideEvent, so a hidden window uses no timer.
    m_animation->setRunning(true);
}

void frmAnimation::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_animation->setRunning(false);
}

void frmAnimation::closeEvent(QCloseEvent* event) {
    // Released before the base handler, so a later open() loads a new window instead of this one,
    // which WA_DeleteOnClose deletes.
    OneWindow<frmAnimation>::release(this);
    QWidget::closeEvent(event);
}
