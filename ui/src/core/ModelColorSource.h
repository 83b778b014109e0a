#pragma once

#include <QColor>
#include <QObject>

// What the colour panels need of the graph facade: the colour of the one
// picked model, the default colour of new models, and word when the picked
// models change. The facade registers an implementation at start-up; while
// none is registered the panels show nothing of the models and store the
// default colour in the settings only.
class ModelColorSource : public QObject
{
    Q_OBJECT

public:
    virtual int pickedModelCount() const = 0;
    // The colour of the first picked model.
    virtual QColor pickedModelColor() const = 0;
    virtual void setDefaultModelColor(const QColor& colour) = 0;

    static ModelColorSource* get();
    static void set(ModelColorSource* source);

signals:
    void pickedModelChanged();
};
