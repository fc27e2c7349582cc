#pragma once

#include <QUrl>
#include <functional>

class QQmlApplicationEngine;

// The scene's renderer: Qt Quick's software one, which redraws only what
// changed, unless QT_QUICK_BACKEND names another. Call before the first
// window.
void chooseSceneRenderer();

// Prepares the Qt environment, registers the application types, loads the
// scene from mainUrl and runs the event loop. Returns the loop's exit code,
// or -1 when mainUrl gives no root object. afterLoad (may be empty) runs once
// the scene has been asked to load.
int runApplication(int &argc, char **argv, const QUrl &mainUrl,
                   const std::function<void(QQmlApplicationEngine &)> &afterLoad = {});
