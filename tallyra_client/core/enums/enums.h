#pragma once

// Every client enumeration with its labels, lists, predicates and conversions to and from the wire.

#include "core/enums/customer_enums.h"
#include "core/enums/order_enums_x.h"
#include "core/enums/payment_enums_x.h"
#include "core/enums/product_enums_x.h"
#include "core/enums/service_enums_x.h"
#include "core/enums/tenant_enums.h"
