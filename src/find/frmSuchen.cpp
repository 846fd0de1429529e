#include "find/frmSuchen.h"

#include "app/Globals.h"
#include "find/DriveSearch.h"
#include "find/FoundFilesModel.h"
#include "images/ImageImport.h"
#include "main_window/PictureControl.h"
#include "main_window/frmMain.h"
#include "platform/drives/DosFileSystem.h"
#include "platform/drives/DriveMap.h"
#include "platform/drives/Drives.h"
#include "platform/ui/FixedSizeWindow.h"
#include "platform/ui/OneWindow.h"
#include "platform/ui/Twips.h"
#include "platform/ui/TwipsControls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>

namespace {

// The list and the status line follow a search at this pace, not once per folder: a
// repaint per folder would make the search many times slower.
constexpr qint64 ProgressIntervalMs = 200;

// The busy pointer for the whole program while a search runs.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// "c: [LABEL] win95.vdi", without the brackets for a drive without a label: the
// name of the folder or disk image says which installation the drive is.
QString driveEntry(const MappedDrive& drive) {
    QString entry = drive.letter + QStringLiteral(":");
    if (!drive.label.isEmpty())
        entry += QStringLiteral(" [") + drive.label + u']';
    return entry + u' ' + drive.name;
}

} // namespace

frmSuchen* frmSuchen::instance() {
    return OneWindow<frmSuchen>::get();
}

frmSuchen& frmSuchen::open(frmMain& main) {
    frmSuchen& window = OneWindow<frmSuchen>::load(main);
    // A minimised window comes back as it was before.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    return window;
}

frmSuchen::frmSuchen(frmMain& main)
    : QWidget(&main, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_main(main) {
    setObjectName(QStringLiteral("frmSuchen"));
    setWindowTitle(QStringLiteral("Find images"));
    // The design size, taken as the client area as with the program's other windows.
    setFixedSize(Twips::size(6444, 5040));
    FixedSizeWindow::apply(this);

    const TwipsControls controls(this);
    Anzeige[1] =
        controls.label(QStringLiteral("Anzeige(1)"), QStringLiteral("Look for:"), 120, 120, 1212, 192);
    Eingabe = controls.add<QComboBox>(QStringLiteral("Eingabe"), 120, 480, 2172, 288);
    Eingabe->setEditable(true);
    Eingabe->setInsertPolicy(QComboBox::NoInsert);
    // The pattern stays as typed: with completion, Qt would replace "*.bmp" by the
    // list's "*.BMP" once the box loses the focus.
    Eingabe->setCompleter(nullptr);
    Eingabe->addItems({QStringLiteral("*.*"), QStringLiteral("*.BMP"), QStringLiteral("*.SYS")});
    Eingabe->setEditText(SearchPattern);
    Eingabe->setAccessibleName(QStringLiteral("Look for"));

    Anzeige[2] = controls.label(QStringLiteral("Anzeige(2)"), QStringLiteral("Drive:"), 2520, 120, 972, 192);
    Laufwerk = controls.add<QComboBox>(QStringLiteral("Laufwerk"), 2400, 480, 3732, 288);
    Laufwerk->setAccessibleName(QStringLiteral("Drive"));
    fillDrives();

    ListeLines = new FoundFilesModel(this);
    Liste = controls.add<QListView>(QStringLiteral("Liste"), 120, 960, 6012, 2736);
    Liste->setModel(ListeLines);
    Liste->setAccessibleName(QStringLiteral("Files found"));
    Liste->setUniformItemSizes(true);
    // A long path keeps its drive and its file name in view.
    Liste->setTextElideMode(Qt::ElideMiddle);
    Liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Liste->setSelectionMode(QAbstractItemView::SingleSelection);
    Liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The first click of a double click selects the line it hits.
    connect(Liste, &QListView::doubleClicked, this, &frmSuchen::Liste_DblClick);

    Anzeige[0] = controls.label(QStringLiteral("Anzeige(0)"), QString(), 120, 3960, 0, 192);
    setStatus(QString());
    Command1 = controls.button(QStringLiteral("Command1"), QStringLiteral("Start"), 120, 4320, 1092, 372);
    Command2 = controls.button(QStringLiteral("Command2"), QStringLiteral("Stop"), 1320, 4320, 1092, 372);
    Command3 = controls.button(QStringLiteral("Command3"), QStringLiteral("Exit"), 2520, 4320, 1092, 372);
    Command2->setEnabled(false);
    connect(Command1, &QPushButton::clicked, this, &frmSuchen::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSuchen::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmSuchen::Command3_Click);
}

// The current drive, C:, comes selected.
void frmSuchen::fillDrives() {
    for (const MappedDrive& drive : Drives::all()) {
        Laufwerk->addItem(driveEntry(drive));
        if (drive.letter == u'c')
            Laufwerk->setCurrentIndex(Laufwerk->count() - 1);
    }
}

// ---------------------------------------------------------------- search

void frmSuchen::Command1_Click() {
    if (m_searching)
        return;
    m_searching = true;
    Command2->setEnabled(true);
    Command1->setEnabled(false);
    StopRequested = false;
    {
        const BusyPointer busy;
        ListeLines->clear();
        if (!Eingabe->currentText().isEmpty())
            SearchPattern = Eingabe->currentText();
        FoundCount = search(startFolder());
        setStatus(u' ' + QString::number(FoundCount) + QStringLiteral(" files found"));
    }
    m_searching = false;
    // A stopped search enables Start only now that it has returned, so that a search
    // never starts inside another. One that ended by itself leaves Start disabled.
    if (StopRequested)
        Command1->setEnabled(true);
    if (m_closed)
        deleteLater();
}

// "C:\" from an entry like "c: [LABEL]".
QString frmSuchen::startFolder() const {
    return Laufwerk->currentText().left(2).toUpper() + u'\\';
}

qint64 frmSuchen::search(const QString& startFolder) {
    DriveSearch walk(SearchPattern);
    walk.folderEntered = [this](const QString& folder) { m_folder = folder; };
    walk.fileFound = [this](const QString& path) { m_newLines.append(path); };
    walk.folderDone = [this] { return handOver(); };
    walk.stillWanted = [this] { return handOver(); };
    m_sinceProgressShown.invalidate();
    const qint64 found = walk.run(startFolder);
    showNewLines();
    return found;
}

// Between two folders: the window shows its progress now and then, and serves the
// clicks that came meanwhile (Stop, Exit, a double click on the list, other windows).
bool frmSuchen::handOver() {
    if (!m_sinceProgressShown.isValid() || m_sinceProgressShown.hasExpired(ProgressIntervalMs))
        showProgress();
    QCoreApplication::processEvents();
    return !StopRequested;
}

void frmSuchen::showProgress() {
    setStatus(QStringLiteral("Suche in ") + m_folder);
    showNewLines();
    m_sinceProgressShown.start();
}

void frmSuchen::showNewLines() {
    ListeLines->append(m_newLines);
    m_newLines.clear();
}

// The status line is named by the text it shows, so that a screen reader follows the
// search; renaming it tells assistive technology of each change.
void frmSuchen::setStatus(const QString& text) {
    Anzeige[0]->setText(text);
    Anzeige[0]->adjustSize();
    Anzeige[0]->setAccessibleName(text.isEmpty() ? QStringLiteral("Search status") : text);
}

void frmSuchen::Command2_Click() {
    Command2->setEnabled(false);
    StopRequested = true;
    Command1->setEnabled(!m_searching);
}

void frmSuchen::Command3_Click() {
    StopRequested = true;
    close();
}

// Closing, by Exit or by the close box, stops a running search; the window is
// discarded once the search has returned.
void frmSuchen::closeEvent(QCloseEvent* event) {
    StopRequested = true;
    m_closed = true;
    OneWindow<frmSuchen>::release(this);
    event->accept();
    if (!m_searching)
        deleteLater();
}

// ---------------------------------------------------------------- import

void frmSuchen::Liste_DblClick() {
    const QModelIndexList selected = Liste->selectionModel()->selectedIndexes();
    if (!selected.isEmpty())
        importFile(selected.first().data().toString());
}

// Unlike the main window's import, the path becomes current before the size check, and
// the caption and the library stay as they are. After an accepted resize the new
// bitmap becomes current instead: it is what the preview shows, and what a delete
// of the preview removes. The window stays open with its list.
void frmSuchen::importFile(const QString& path) {
    CurrentImagePath = path;
    const PictureLoad measured = DosFileSystem::loadPicture(path);
    if (!measured.ok())
        return;
    const std::optional<QString> admitted = ImageImport::admit(path, measured.picture.size(), this);
    if (!admitted)
        return;
    const PictureLoad loaded = DosFileSystem::loadPicture(*admitted);
    if (!loaded.ok())
        return;
    CurrentImagePath = *admitted;
    m_main.CurrentPicture->setPicture(loaded.picture);
    m_main.update();
}
