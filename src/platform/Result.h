#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// Why an operation failed, worded for an error box or a log line. The words
// are the platform's own where the program has always shown those.
struct Error
{
    QString message;
};

// A value or the reason there is none. Failures travel as values so that
// every caller sees them in the signature and decides what the user sees.
template<typename T> class [[nodiscard]] Result
{
public:
    // Implicit on purpose: `return value;` and `return Error{...};` read naturally.
    Result(T value) // NOLINT(google-explicit-constructor, hicpp-explicit-conversions)
        : m_data(std::in_place_index<0>, std::move(value))
    { }
    Result(Error error) // NOLINT(google-explicit-constructor, hicpp-explicit-conversions)
        : m_data(std::in_place_index<1>, std::move(error))
    { }

    [[nodiscard]] bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }

    [[nodiscard]] const T &value() const & { return std::get<0>(m_data); }
    [[nodiscard]] T &value() & { return std::get<0>(m_data); }
    // A temporary hands its value over by value, so that `for (x : *f())`
    // or `f().value()` never refers into a Result that is already gone.
    [[nodiscard]] T value() && { return std::get<0>(std::move(m_data)); }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    T operator*() && { return std::move(*this).value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    [[nodiscard]] const Error &error() const { return std::get<1>(m_data); }

private:
    std::variant<T, Error> m_data;
};

template<> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Error error) // NOLINT(google-explicit-constructor, hicpp-explicit-conversions)
        : m_error(std::move(error))
    { }

    [[nodiscard]] bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const Error &error() const { return *m_error; }

private:
    std::optional<Error> m_error;
};
