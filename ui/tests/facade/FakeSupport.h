/*
 * Turns manager calls into lines of text such as save("a.stl",2,null), and keeps the counts,
 * scripted answers and hooks under the same method name. Arguments become text through Arg, which
 * recurses through vectorArg for vectors and asks the current CallLog for the names of pointers. A
 * CallLog makes itself current when constructed, so it must exist before pointer arguments are
 * rendered. One mutex guards its containers, and hooks run outside that lock.
 */
#pragma once

// One log for the recording managers and the facade's signals, so a test
// reads the manager calls and the signal order as one sequence. Answers are
// scripted per method name; unscripted bools answer true and numbers 0 (the
// success values), everything else a default value.

#include <QString>

#include <any>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace facadetest {

class CallLog;
CallLog*& currentLog();

struct Args
{
    std::vector<std::string> items;
    Args& operator<<(std::string s)
    {
        items.push_back(std::move(s));
        return *this;
    }
};

std::string nameOf(const void* p);

// Declared ahead of vectorArg, which calls it: for elements such as int or std::string, lookup at
// instantiation would not search this namespace.
template <typename T>
std::string Arg(const T& value);

template <typename T>
std::string vectorArg(const std::vector<T>& values)
{
    std::string s = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            s += ",";
        // A packed vector<bool> has no bool objects to refer to, so its values are tested here
        // rather than handed to Arg.
        if constexpr (std::is_same_v<T, bool>)
            s += values[i] ? "true" : "false";
        else
            s += Arg(values[i]);
    }
    return s + "]";
}

template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};
template <typename T>
struct IsShared : std::false_type {};
template <typename T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};

template <typename T>
std::string Arg(const T& value)
{
    using U = std::remove_cv_t<T>;
    // bool has to come before the integral branch, since it is an integral type too and would
    // otherwise print as 1 or 0.
    if constexpr (std::is_same_v<U, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_enum_v<U>) {
        return std::to_string(static_cast<long long>(value));
    } else if constexpr (std::is_floating_point_v<U>) {
        char buf[32];
        // %g keeps six significant digits, so 0.1f widened to double still reads 0.1.
        std::snprintf(buf, sizeof buf, "%g", double(value));
        return buf;
    } else if constexpr (std::is_integral_v<U>) {
        return std::to_string(value);
    } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, QString>) {
        std::string s(1, '"');
        if constexpr (std::is_same_v<U, QString>)
            s.append(value.toStdString());
        else
            s.append(value);
        s.push_back('"');
        return s;
    } else if constexpr (IsShared<U>::value) {
        // Goes by the address held, so a shared_ptr and a raw pointer to one object print the same
        // name.
        return nameOf(value.get());
    } else if constexpr (IsVector<U>::value) {
        return vectorArg(value);
    } else if constexpr (std::is_pointer_v<U>) {
        return nameOf(reinterpret_cast<const void*>(value));
    } else {
        // Types without a branch still compile but show no content. A string literal passed
        // directly lands here too, because it deduces as an array and not as a pointer.
        return "_";
    }
}

class CallLog
{
public:
    CallLog() { currentLog() = this; }
    ~CallLog()
    {
        // A newer log may have taken over; destroying the older one must not unregister it.
        if (currentLog() == this)
            currentLog() = nullptr;
    }

    void call(const std::string& name, const Args& args = Args())
    {
        record(name, args);
        std::function<void()> hooked;
        {
            // The hook is copied under the lock and run after it is released. The mutex is not
            // recursive, so a hook that used the log, or waited for another thread that does,
            // would otherwise deadlock.
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_hooks.find(name);
            if (it != m_hooks.end())
                hooked = it->second;
        }
        if (hooked)
            hooked();
    }
    // Runs `fn` on the calling thread at every call of `name` after it is
    // recorded: a manager that takes its time, or waits for a stop.
    void hook(const std::string& name, std::function<void()> fn)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hooks[name] = std::move(fn);
    }
    void record(const std::string& name, const Args& args)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counted before the quiet check, so count() still works for names that write no line.
        ++m_counts[name];
        if (m_quiet.count(name))
            return;
        std::string line = name + "(";
        for (std::size_t i = 0; i < args.items.size(); ++i) {
            if (i)
                line += ',';
            line += args.items[i];
        }
        m_lines.push_back(line + ")");
    }
    void note(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
    }

    template <typename T>
    T answer(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_script.find(name);
        if (it != m_script.end()) {
            // The stored type must match exactly: script("m", "text") stores a const char*, so
            // answer<std::string>("m") finds no match and returns an empty string.
            if (const T* v = std::any_cast<T>(&it->second))
                return *v;
            // Lets a plain int script an enum or a bool, so script("m", 0) makes a bool method
            // answer false.
            if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
                if (const int* v = std::any_cast<int>(&it->second))
                    return static_cast<T>(*v);
            }
        }
        if constexpr (std::is_same_v<T, bool>)
            return true;
        else
            return T{};
    }

    // An out-number (a non-const int&) the test scripted as "method.param";
    // left as the caller passed it otherwise.
    void answerInto(const std::string& name, int& out)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_script.find(name);
        if (it != m_script.end())
            if (const int* v = std::any_cast<int>(&it->second))
                out = *v;
    }

    template <typename T>
    void script(const std::string& name, T value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_script[name] = std::any(std::move(value));
    }
    void unscript(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_script.erase(name);
    }
    void quiet(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quiet.insert(name);
    }
    // Quiet names, counts, recorded lines and object names stay as they are.
    void resetScript()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_script.clear();
        m_hooks.clear();
    }

    // Empties the lines for the next step of a test; the counts run on.
    std::vector<std::string> take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> out;
        out.swap(m_lines);
        return out;
    }
    int count(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_counts[name];
    }

    void name(const void* p, const std::string& n)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_names[p] = n;
    }
    std::string lookup(const void* p)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!p)
            return "null";
        auto it = m_names.find(p);
        return it == m_names.end() ? "?" : it->second;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::map<std::string, int> m_counts;
    std::map<std::string, std::any> m_script;
    std::set<std::string> m_quiet;
    std::map<const void*, std::string> m_names;
    std::map<std::string, std::function<void()>> m_hooks;
};

// A static inside an inline function is a single object for the whole program, so every source
// file sees the same current log.
inline CallLog*& currentLog()
{
    static CallLog* log = nullptr;
    return log;
}

inline std::string nameOf(const void* p)
{
    return currentLog() ? currentLog()->lookup(p) : "?";
}

} // namespace facadetest
