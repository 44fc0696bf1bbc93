#pragma once
// The main frame's client area, which holds the document windows. It may show a background picture,
// tiled from the top-left corner.
#include <QMdiArea>
#include <string>

class CMdiClient : public QMdiArea {
    Q_OBJECT

  public:
    explicit CMdiClient(QWidget* parent);

    // Replaces the picture by the one in the file; answers the load result. A file that cannot be
    // read leaves the client with no picture.
    bool LoadPicture(const std::string& path);
    bool HasPicture() const { return hasPicture_; }

  private:
    QBrush defaultBackground_;
    bool hasPicture_ = false;
};
