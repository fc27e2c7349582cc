import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import myContactInfo 1.0

// The about page: the maker's logo and the distributor's contact data, read
// from contact.json beside the program (a missing file leaves the page
// empty). Links open in the system's web browser; any key hides the page.
Window {
    id: introduceVorlan
    objectName: "introduceVorlan"

    property alias contact: contact

    title: "About"
    width: 535
    height: 550
    maximumWidth: 600
    maximumHeight: 640
    flags: Qt.Dialog
    modality: Qt.WindowModal
    color: "white"
    Material.theme: themeWD

    ContactInfo {
        id: contact
        objectName: "contact"
    }

    // The page's content exists only while it is shown: nothing at start-up.
    Loader {
        id: pageLoader
        objectName: "pageLoader"
        anchors.fill: parent
        active: introduceVorlan.visible

        sourceComponent: Item {
            id: page
            objectName: "page"

            Item {
                id: keyCatcher
                objectName: "keyCatcher"
                anchors.fill: parent
                focus: true
                Keys.onPressed: introduceVorlan.hide()
                Component.onCompleted: forceActiveFocus()
            }

            Image {
                id: logo
                objectName: "logo"
                y: 15
                width: parent.width
                height: 100
                fillMode: Image.PreserveAspectFit
                source: "qrc:/img/logoVorlan.png"
            }

            Column {
                id: contactLines
                objectName: "contactLines"
                x: 10
                anchors.top: logo.bottom
                anchors.topMargin: 35
                width: parent.width - 20
                spacing: 30
                visible: contact.loaded

                Text {
                    id: introduction
                    objectName: "introduction"
                    width: parent.width
                    text: contact.introduction
                    textFormat: Text.PlainText
                    font.pixelSize: fontSize14
                    font.bold: true
                    wrapMode: Text.WordWrap
                }
                ContactLine {
                    id: lineIoT
                    objectName: "lineIoT"
                    label: "Tư vấn giải pháp IoT tổng thể:"
                    value: contact.phoneIoT
                    note: " (Điện thoại/Chat)"
                }
                ContactLine {
                    id: lineSensor
                    objectName: "lineSensor"
                    label: "Tư vấn giải pháp cảm biến công nghiệp:"
                    value: contact.phoneSensor
                    note: " (Điện thoại/Chat)"
                }
                ContactLine {
                    id: lineSales
                    objectName: "lineSales"
                    label: "Thông tin bán hàng (Giao hàng, gửi hàng, ...):"
                    value: contact.phoneSales
                    note: " (Điện thoại/Chat)"
                }
                ContactLine {
                    id: lineChat
                    objectName: "lineChat"
                    label: "Hỗ trợ kỹ thuật (Chat):"
                    link: contact.chatLink
                }
                ContactLine {
                    id: lineSocial
                    objectName: "lineSocial"
                    label: "Hỗ trợ kỹ thuật (Mạng xã hội):"
                    link: contact.socialLink
                }
                ContactLine {
                    id: lineEmail
                    objectName: "lineEmail"
                    label: "Email:"
                    value: contact.email
                }
                ContactLine {
                    id: lineAddress
                    objectName: "lineAddress"
                    label: "Địa chỉ:"
                    value: contact.mapLink === "" ? contact.address : ""
                    link: contact.mapLink
                    linkText: contact.address
                }
            }
        }
    }
}
