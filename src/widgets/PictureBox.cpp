/*
 * Implements a label that shows a picture decoded from a record value and lets the user replace or
 * clear it. showValue decodes the value into image_, and paintImage scales it to the label or
 * falls back to the placeholder text. The value is raw bytes, or, once storePaths has been called,
 * a path resolved against the picture folder. pick and take check a chosen file by decoding its
 * bytes, then emit changed with either the bytes or a path; clearPicture emits a null value. None
 * of these touch image_, so the shown picture changes only when showValue is called again.
 */
#include "PictureBox.h"

#include "FileChooser.h"
#include "core/Messages.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>

PictureBox::PictureBox(QWidget *parent) : QLabel(parent), filter_(QStringLiteral("图片文件(*.png *.jpg *.jpeg *.bmp *.gif)"))
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setMinimumSize(160, 120);
    setFrameShape(QFrame::StyledPanel);
    setPlaceholder(QStringLiteral("双击选择图片"));
    setContextMenuPolicy(Qt::ActionsContextMenu);
    clear_ = new QAction(QStringLiteral("清空图片"), this);
    addAction(clear_);
    connect(clear_, &QAction::triggered, this, &PictureBox::clearPicture);
}

void PictureBox::storePaths(const QString &folder)
{
    // Call this before showValue and take, since both branch on paths_; it does not reload the
    // current picture.
    paths_ = true;
    folder_ = folder;
}

void PictureBox::setPlaceholder(const QString &text)
{
    placeholder_ = text;
    setToolTip(text);
    paintImage();
}

QString PictureBox::resolved(const QString &path) const
{
    // Empty, absolute and folder-less paths pass through unchanged; for example, folder "/pics"
    // and "a.png" give "/pics/a.png".
    if (path.isEmpty() || QDir::isAbsolutePath(path) || folder_.isEmpty())
        return path;
    return QDir(folder_).filePath(path);
}

void PictureBox::showValue(const QVariant &value)
{
    // Reset first, so a null value, a blank path or a failed load all end in the placeholder
    // rather than the previous picture.
    image_ = QImage();
    if (!value.isNull()) {
        if (paths_) {
            const QString path = value.toString().trimmed();
            if (!path.isEmpty())
                image_.load(resolved(path));
        } else {
            image_.loadFromData(value.toByteArray());
        }
    }
    // A missing or unreadable picture leaves the box empty.
    paintImage();
}

void PictureBox::paintImage()
{
    // Published as a dynamic property on every repaint, so it always tracks image_.
    setProperty("hasPicture", !image_.isNull());
    if (image_.isNull()) {
        setPixmap(QPixmap());
        setText(placeholder_);
        return;
    }
    // Scales to at least the minimum size (160×120 from the constructor), so a label not yet laid
    // out still gets a visible picture; KeepAspectRatio can leave margins on one axis.
    const QSize room = size().expandedTo(minimumSize());
    setPixmap(QPixmap::fromImage(image_).scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PictureBox::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    // Only a real picture needs rescaling; the placeholder text reflows by itself.
    if (!image_.isNull())
        paintImage();
}

void PictureBox::setEditable(bool on)
{
    editable_ = on;
    // A box that explains its refusal keeps its menu entry.
    clear_->setEnabled(on || !clearRefusal_.isEmpty());
}

bool PictureBox::pick()
{
    // Outside edit state no dialog opens; a message appears only if setRefusals supplied one.
    if (!editable_) {
        if (!pickRefusal_.isEmpty())
            Msg::info(pickRefusal_);
        return false;
    }
    // In path mode the dialog starts in the picture folder; otherwise FileChooser gets an empty
    // start folder.
    const QString file = FileChooser::open(this, QStringLiteral("选择图片"), filter_, paths_ ? folder_ : QString());
    return !file.isEmpty() && take(file);
}

bool PictureBox::take(const QString &file)
{
    QFile f(file);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    QImage check;
    // The bytes are decoded only as a check; an unreadable, empty or non-image file is reported
    // and nothing is emitted.
    if (bytes.isEmpty() || !check.loadFromData(bytes)) {
        Msg::info(QStringLiteral("无法读取图片文件“%1”。").arg(file));
        return false;
    }
    if (paths_) {
        // A file of the picture folder is kept by its name alone.
        QString path = file;
        // Compares absolute directories, so "/pics/a.png" with folder "/pics" stores "a.png",
        // while a file in a subfolder or elsewhere keeps the path as given.
        if (!folder_.isEmpty() && QFileInfo(file).absolutePath() == QDir(folder_).absolutePath())
            path = QFileInfo(file).fileName();
        emit changed(path);
    } else {
        emit changed(bytes);
    }
    return true;
}

void PictureBox::clearPicture()
{
    if (editable_)
        emit changed(QVariant());
    else if (!clearRefusal_.isEmpty())
        Msg::info(clearRefusal_);
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A double click picks only when single-click picking is off, so one gesture never opens the
    // chooser twice.
    if (!pickOnClick_ && e->button() == Qt::LeftButton) {
        pick();
        return;
    }
    QLabel::mouseDoubleClickEvent(e);
}

void PictureBox::mouseReleaseEvent(QMouseEvent *e)
{
    // The release must land inside the box, so a press dragged out and released elsewhere does not
    // pick.
    if (pickOnClick_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        pick();
        return;
    }
    QLabel::mouseReleaseEvent(e);
}
