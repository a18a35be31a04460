#pragma once
// The image page chooser "イメージ選択": the frames (pages) of a multi-page
// image as thumbnails, four to a screen, each converted into a page file only
// when its screen is first shown; the chosen frame is handed back as a BMP.
// Page files and the BMP live in the program's private temporary folder; the
// user's own image is only ever read.
#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>

class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

namespace qdmx {

class frmImageSelect : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kPanels = 4;

  explicit frmImageSelect(QWidget* parent = nullptr);
  ~frmImageSelect() override;

  // Prepares the chooser for the image; the result is always False.
  bool SetImageFile(const QString& cImageFileName);
  // True with the chosen frame's BMP after OK; False after Cancel, closing or
  // without a choice.
  bool GetImageFileName(QString& cFileName) const;

  // The page file of a frame (0-based) of a source: its file name with every
  // "." turned into "_", then "_", the frame number from 1 and ".JPG".
  static QString PageFileName(const QString& cSource, long nFrame);

  // For tests and the session driver.
  long frameCount() const { return nFrames; }
  int screen() const { return nScreen; }
  int screenCount() const { return nScreens; }
  int selected() const { return nSelect; }
  const QStringList& pageFiles() const { return cPages; }
  void choosePanel(int i);  // a click on panel i's picture
  void zoomPanel(int i, bool enlarge);
  QLabel* picture(int i) const { return PicImage[static_cast<size_t>(i)]; }
  QFrame* panel(int i) const { return picBack[static_cast<size_t>(i)]; }
  QWidget* innerBox(int i) const { return PicBase[static_cast<size_t>(i)]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void layoutPanels(int panels);
  void showScreen();
  void setScrollRanges();
  void onOK();
  void onCancel();
  void deletePageFiles(int keep);
  bool isOwnFile(const QString& path) const;

  std::array<QFrame*, kPanels> picBack{};
  std::array<QWidget*, kPanels> PicBase{};
  std::array<QLabel*, kPanels> PicImage{};
  std::array<QScrollBar*, kPanels> HScroll{};
  std::array<QScrollBar*, kPanels> VScroll{};
  std::array<QSize, kPanels> natural{};
  QPushButton* CmdForePage = nullptr;
  QPushButton* CmdNextPage = nullptr;

  bool bOK = false;
  QString cSource;
  long nFrames = 0;
  QStringList cPages;
  int nScreen = 0;
  int nScreens = 0;
  int nSelect = -1;
  int nMousePanel = 0;
};

}  // namespace qdmx
