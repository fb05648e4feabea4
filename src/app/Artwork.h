#pragma once
// The program's pictures, drawn in code so that the program needs no image
// plug-in: the program icon (list rows, window icon, main window picture) and
// the splash window's two pictures.

#include <QIcon>
#include <QPixmap>

namespace orv::app {

QPixmap programIcon(int size);  // square, size x size pixels
QIcon programWindowIcon();      // 16, 32 and 48 pixel forms
QPixmap splashSidePicture(int width, int height);

}  // namespace orv::app
