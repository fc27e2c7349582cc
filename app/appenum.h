#pragma once

#include <QObject>

// Enumerations shared by the application objects and the scene; no instances.
class AppEnum : public QObject
{
    Q_OBJECT
public:
    // Controls of the scene that updateInterfaceMainApp() addresses; 0..11 and
    // 18..23 are also the ids of the settings-store entries.
    enum TypeUpdateInterface {
        MAIN_APP_BAUDRATE = 0,
        MAIN_APP_THEME = 1,
        MAIN_APP_NAME_SENSOR = 2,
        MAIN_APP_SLAVE_ID = 3,
        MAIN_APP_SCAN_RATE = 4,
        MAIN_APP_CHECKBOX_SCAN_RATE = 5,
        MAIN_APP_CHECKBOX_MORE_DEVICE = 6,
        MAIN_APP_SCREENS_MORE_DEVICE = 7,
        CONNECT_OPTION_WINDOW_DATABIT = 8,
        CONNECT_OPTION_WINDOW_PARITY = 9,
        CONNECT_OPTION_WINDOW_STOPBIT = 10,
        CONNECT_OPTION_WINDOW_TIMEOUT = 11,
        DIALOG_PROCESSBAR_SCAN = 12,
        DIALOG_TEXT_PROCESSBAR_SCAN = 13,
        CHECKBOX_MULTI_DEVICES = 14,
        REMOVE_ALL_SUBSCREEN_READINFO = 15,
        RESET_SIZE_TABLE_DATA = 16,
        UNKNOW = 17,
        CONNECT_OPTION_WINDOW_CONNECT_TYPE = 18,
        CONNECT_OPTION_WINDOW_IP_ADDRESS = 19,
        CONNECT_OPTION_WINDOW_TCP_PORT = 20,
        CONNECT_OPTION_WINDOW_AUTO_RECONNECT = 21,
        // Settings-store entries too, newer than those above.
        MAIN_APP_SESSION_LOG = 22,
        MODBUS_WINDOW_DISPLAY_FORMAT = 23
    };
    Q_ENUM(TypeUpdateInterface)

    enum ScreenIdMainApp {
        SCREEN_MAIN = 0,
        SCREEN_ALL = -1,
        SCREEN_DIALOG_FILL_ID = -2
    };
    Q_ENUM(ScreenIdMainApp)

    explicit AppEnum(QObject *parent = nullptr) : QObject(parent) {}
};
