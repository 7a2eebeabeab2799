#pragma once

// A model with one of each kind of content the model file holds, and a structural comparison
// of two models, for the model file's round-trip tests.

#include <string>

namespace orlend::model
{
class CTarvioModel;
}

namespace modeltest
{

// Fills a new model: a face with its edges, a construction point, a text, a component
// definition with an instance, a layer, a material, a scene, a dictionary, pictures, moved
// axes, a camera, a units option, the settings word and the mipmapping flag.
void FillModel(orlend::model::CTarvioModel& model);

// The differences between two models in what FillModel sets, one line each; empty when equal.
// Pictures are compared by presence only, since older formats store them otherwise.
std::string CompareModels(orlend::model::CTarvioModel& expected,
                          orlend::model::CTarvioModel& actual);

} // namespace modeltest
