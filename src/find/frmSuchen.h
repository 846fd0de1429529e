#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>
#include <array>

template <typename Window> class OneWindow;

class FoundFilesModel;
class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class frmMain;

// The find window: searches one drive for files whose names match a pattern, lists
// them with their full paths, and imports one of them into the main window's preview
// on a double click. Not modal; at most one is open, and closing it discards it.
class frmSuchen : public QWidget {
    Q_OBJECT
public:
    // The open find window, or nullptr.
    static frmSuchen* instance();
    // Opens a new find window, or brings the open one forward as it is.
    static frmSuchen& open(frmMain& main);

    // Whether a search is running (a stopped one runs until it has returned).
    bool isSearching() const { return m_searching; }

    // Controls. Anzeige 0 is the status line, 1 and 2 the captions.
    std::array<QLabel*, 3> Anzeige;
    QComboBox* Eingabe;
    QComboBox* Laufwerk;
    QListView* Liste;
    FoundFilesModel* ListeLines;
    QPushButton* Command1; // Start
    QPushButton* Command2; // Stop
    QPushButton* Command3; // Exit

public Q_SLOTS:
    // Start: runs a whole search and returns when it has ended.
    void Command1_Click();
    // Stop: the running search ends after the folder in progress.
    void Command2_Click();
    // Exit: stops a running search and closes the window.
    void Command3_Click();
    // Imports the selected line's file; nothing without a selected line.
    void Liste_DblClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class OneWindow<frmSuchen>;
    explicit frmSuchen(frmMain& main);
    void fillDrives();

    QString startFolder() const;
    qint64 search(const QString& startFolder);
    bool handOver();
    void showProgress();
    void showNewLines();
    void setStatus(const QString& text);
    void importFile(const QString& path);

    frmMain& m_main;
    // Window state. The pattern of the last search; the files it listed, counted far
    // beyond 16 bits; set by Stop, Exit and closing, read between folders.
    QString SearchPattern = QStringLiteral("*.bmp");
    qint64 FoundCount = 0;
    bool StopRequested = false;

    bool m_searching = false;
    bool m_closed = false;
    // What the search found since the window last showed its progress.
    QString m_folder;
    QStringList m_newLines;
    QElapsedTimer m_sinceProgressShown;
};
