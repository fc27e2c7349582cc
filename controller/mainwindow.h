#pragma once

#include <QObject>

// The controller the scene talks to.
class MainWindow : public QObject
{
    Q_OBJECT
public:
    explicit MainWindow(QObject *parent = nullptr);
};
