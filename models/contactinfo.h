#pragma once

#include <QObject>
#include <QString>

// The distributor's contact data on the about page, read from a small JSON
// file (by default contact.json beside the program). A missing or damaged
// file, or a key that is missing or not text, leaves the value empty; a
// link that is not an http(s) address is left empty too, so the page never
// hands the system anything but a web address to open.
class ContactInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString file READ file WRITE setFile NOTIFY fileChanged)
    Q_PROPERTY(QString introduction READ introduction NOTIFY contentChanged)
    Q_PROPERTY(QString phoneIoT READ phoneIoT NOTIFY contentChanged)
    Q_PROPERTY(QString phoneSensor READ phoneSensor NOTIFY contentChanged)
    Q_PROPERTY(QString phoneSales READ phoneSales NOTIFY contentChanged)
    Q_PROPERTY(QString chatLink READ chatLink NOTIFY contentChanged)
    Q_PROPERTY(QString socialLink READ socialLink NOTIFY contentChanged)
    Q_PROPERTY(QString email READ email NOTIFY contentChanged)
    Q_PROPERTY(QString address READ address NOTIFY contentChanged)
    Q_PROPERTY(QString mapLink READ mapLink NOTIFY contentChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY contentChanged)

public:
    explicit ContactInfo(QObject *parent = nullptr);

    static QString defaultFile();

    QString file() const { return file_; }
    void setFile(const QString &file);

    QString introduction() const { return introduction_; }
    QString phoneIoT() const { return phoneIoT_; }
    QString phoneSensor() const { return phoneSensor_; }
    QString phoneSales() const { return phoneSales_; }
    QString chatLink() const { return chatLink_; }
    QString socialLink() const { return socialLink_; }
    QString email() const { return email_; }
    QString address() const { return address_; }
    QString mapLink() const { return mapLink_; }
    bool loaded() const { return loaded_; }

signals:
    void fileChanged();
    void contentChanged();

private:
    void load();

    QString file_;
    QString introduction_;
    QString phoneIoT_;
    QString phoneSensor_;
    QString phoneSales_;
    QString chatLink_;
    QString socialLink_;
    QString email_;
    QString address_;
    QString mapLink_;
    bool loaded_ = false;
};
