#pragma once

#include "Answer.h"
#include "FaultRules.h"

#include <httplib.h>

#include <QString>

#include <atomic>
#include <optional>

// Sends each request to the course service, a content server or the control
// endpoint: requests whose Host is "dl<N>.<domain>" are content requests,
// every other host is the course service, routed by path. Applies the fault
// rules and records every request in the request log.
namespace devserver {

class CourseFolder;
class FaultSet;
class RequestLog;
class UploadLog;

// Set on every request by the connection loop: "https" or "http".
constexpr char kSchemeHeader[] = "X-Devserver-Scheme";

class Router
{
public:
    Router(CourseFolder &folder, UploadLog &uploads, FaultSet &faults, RequestLog &log,
           const std::atomic<bool> &stopping);

    void Handle(const httplib::Request &req, httplib::Response &res);

private:
    bool RefusesSecure(const QString &hostLabel, const httplib::Request &req);
    void Record(const httplib::Request &req, const FaultTarget &target, const Answer &answer,
                const std::optional<FaultRule> &fault);

    CourseFolder &folder_;
    UploadLog &uploads_;
    FaultSet &faults_;
    RequestLog &log_;
    const std::atomic<bool> &stopping_;
};

} // namespace devserver
