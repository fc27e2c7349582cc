#pragma once

// Registers MainWindow, the enumeration holders and the value records with
// the QML engine and the meta-type system.
void registerApplicationTypes();

// Every QML registration of start-up: the sensor list and its search view,
// the routine above, the two table models and the about page's contact data.
void registerQmlTypes();
