#pragma once

#include <QObject>

// One selectable baud rate of a sensor's baud-rate register: the rate the
// engineer picks (`baud`, bit/s) and the code written into the register to
// select it (`map`).
//
// MainWindow::getListBaudrate() creates a fresh set of these without parent
// for the baud-rate dialog's chooser. Whoever builds that list must hand each
// object to the QML engine with JavaScript ownership
// (QQmlEngine::setObjectOwnership(object, QQmlEngine::JavaScriptOwnership)),
// so the scene's garbage collector frees them once the dialog lets go of the
// list; otherwise every opening of the dialog leaks a set.
//
// The values never change on their own, so the notify signals are declared
// for QML's sake and never emitted.
class baudRateModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int map READ map WRITE setMap NOTIFY mapChanged)
    Q_PROPERTY(int baud READ baud WRITE setBaud NOTIFY baudChanged)
public:
    baudRateModel(const int &map, const int &baud, QObject *parent = nullptr);

    int map() const;
    void setMap(int map);
    int baud() const;
    void setBaud(int baud);

signals:
    void mapChanged();
    void baudChanged();

private:
    int map_;
    int baud_;
};
