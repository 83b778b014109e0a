/*
 * Keeps the registered source in a QPointer, so get returns null before registration and after the
 * source is destroyed.
 */
#include "core/ModelColorSource.h"

#include <QPointer>

namespace {

QPointer<ModelColorSource>& registered()
{
    static QPointer<ModelColorSource> source;
    return source;
}

} // namespace

ModelColorSource* ModelColorSource::get()
{
    return registered().data();
}

void ModelColorSource::set(ModelColorSource* source)
{
    registered() = source;
}

#include "moc_ModelColorSource.cpp"
