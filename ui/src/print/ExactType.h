#pragma once

// The exact run-time class of a task: a subclass does not match.

#include <typeinfo>

namespace tes {

template <typename T, typename Base>
bool isExactly(Base* task)
{
    return task && typeid(*task) == typeid(T);
}

} // namespace tes
