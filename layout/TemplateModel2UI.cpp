/*
 * Registers the empty list layout with the class registry.
 */
#include "layout/TemplateModel2UI.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(TemplateModel2UI);
