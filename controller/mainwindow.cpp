#include "mainwindow.h"

MainWindow::MainWindow(QObject *parent)
    : QObject(parent)
{
}
