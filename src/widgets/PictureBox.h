#pragma once
// A picture field: shows the picture of the current record, and in edit
// state takes a new one from a file (double click) or loses it (its menu).
// The record holds either the picture itself or the path of its file.
#include <QImage>
#include <QLabel>
#include <QVariant>

class QAction;

class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    // The record keeps the file's path (relative ones are read from folder)
    // instead of the picture's bytes.
    void storePaths(const QString &folder);
    bool storesPaths() const { return paths_; }
    void setFilter(const QString &fileFilter) { filter_ = fileFilter; }
    void setPlaceholder(const QString &text);
    // A single click picks (a double click by default).
    void setPickOnClick(bool on) { pickOnClick_ = on; }
    // Said when the box is used outside edit state (nothing said by default).
    void setRefusals(const QString &pick, const QString &clear)
    {
        pickRefusal_ = pick;
        clearRefusal_ = clear;
    }

    // Shows a stored value: bytes, or a path.
    void showValue(const QVariant &value);
    bool hasPicture() const { return !image_.isNull(); }
    QImage image() const { return image_; }
    void setEditable(bool on);
    QAction *clearAction() const { return clear_; }
    bool isEditable() const { return editable_; }

    // Asks for a file and takes its picture; false when cancelled or the
    // file holds no picture (said so).
    bool pick();
    // Takes the picture of a file at once (no dialog).
    bool take(const QString &file);
    void clearPicture();

signals:
    // The value to store: the file's bytes or path; null when cleared.
    void changed(const QVariant &value);

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void paintImage();
    QString resolved(const QString &path) const;

    QImage image_;
    QString folder_, filter_, placeholder_, pickRefusal_, clearRefusal_;
    QAction *clear_;
    bool paths_ = false;
    bool editable_ = false;
    bool pickOnClick_ = false;
};
