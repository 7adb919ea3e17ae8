// Runs part of a test in a forked child, for what cannot be done to the test process itself:
// dropping root (root may write read-only files, so permission cases run as "nobody") and
// limiting the size of files the process may write, to make a disk look full.
#pragma once

#include <functional>
#include <string>
#include <sys/resource.h>

struct ChildOptions {
  bool dropRoot = false;                 // as root, become uid/gid 65534 before the body runs
  rlim_t fileSizeLimit = RLIM_INFINITY;  // bytes; SIGXFSZ is ignored so writes fail instead
};

// Runs body in a child and returns what it returned: an empty text for success, else a
// description of what went wrong. A child that crashes or exits otherwise is described as such.
std::string RunInChild(const std::function<std::string()>& body, ChildOptions options = {});
