#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

namespace mv::testing {

// Runs a program to its end while this process goes on answering on the bus; its output.
QString RunWhileServing(const QString& program, const QStringList& arguments);

// `busctl --user --json=short get-property` of the player's object: the "data" member as JSON.
QString PlayerProperty(const QString& interface, const QString& name);

// Spins the event loop until `done` holds or `atMost` has passed.
bool ServeUntil(const std::function<bool()>& done, std::chrono::milliseconds atMost);

}  // namespace mv::testing
