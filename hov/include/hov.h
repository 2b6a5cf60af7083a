#pragma once
/* The host's extension library as a plug-in sees it: opaque host values, class
   registration, operator and function overloads, value access and errors.
   Everything here has C linkage; values belong to the host. */
#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define HOV_API __attribute__((visibility("default")))
#else
#define HOV_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A value owned by the host: numeric matrix, character array, cell array or a
   value of a registered class. */
typedef struct hvValue* HostValue;

/* The one shape of every command entry, operator handler and overload handler:
   number of requested outputs, output slots, number of inputs, inputs. */
typedef void (*hvEntryFunc)(int32_t output_count, HostValue* outputs, int32_t input_count,
                            const HostValue* inputs);

/* Class payload callbacks: copy a payload, destroy one, render one as a
   malloc-allocated NUL-terminated text, release that text. */
typedef void* (*hvCreateFunc)(const void* payload);
typedef void (*hvFreeFunc)(void* payload);
typedef char* (*hvToStringFunc)(const void* payload);
typedef void (*hvStringFreeFunc)(char* text);

/* One record of a plug-in's command table; the table ends with a record whose
   entry is null. */
typedef struct hvCommandRecord {
    const char* name;
    hvEntryFunc entry;
    const char* help;
} hvCommandRecord;

/* The plug-in's exports, looked up by name after loading. */
typedef int32_t (*hvPluginInitFunc)(void);
typedef const hvCommandRecord* (*hvPluginFunctionsFunc)(void);

/* Class registration. hvRegisterCStruct returns the class id, negative when the
   name is empty, null callbacks are given or the name is already taken. */
HOV_API int32_t hvRegisterCStruct(const char* class_name, hvCreateFunc create, hvFreeFunc destroy);
HOV_API void hvSetCStructName(int32_t class_id, const char* display_name);
HOV_API void hvSetCStructToString(int32_t class_id, hvToStringFunc to_string, hvStringFreeFunc release);
/* A new value of the class that owns payload (freed through the class's free callback). */
HOV_API HostValue hvCreateCStruct(int32_t class_id, void* payload);
/* The payload of v, or null when v is not a value of that class. */
HOV_API void* hvGetCStruct(int32_t class_id, HostValue v);

/* Operator and overload registration; the result is 0 on success, -1 otherwise. */
HOV_API int32_t hvRegisterOperator(const char* class_name, const char* token, int32_t class_id,
                           hvEntryFunc handler);
HOV_API int32_t hvRegisterOperatorID(const char* class_name, int32_t operator_id, int32_t class_id,
                             hvEntryFunc handler);
HOV_API int32_t hvRegisterUnaryOperatorID(const char* class_name, int32_t operator_id, int32_t class_id,
                                  hvEntryFunc handler);
HOV_API int32_t hvOverloadFunction(const char* class_name, const char* function_name, hvEntryFunc handler);

/* Outcome of the running call: the handler does not apply to its arguments, or
   the call failed with a message. Both return; the caller returns right after. */
HOV_API void hvReturnOverloadFailure(void);
HOV_API void hvErrMsgTxt(const char* message);

/* Value access. Pointers stay valid while the value lives. */
HOV_API int hvIsChar(HostValue v);
HOV_API int hvIsCell(HostValue v);
/* Characters of a character array (one byte each, column-major), null for other kinds. */
HOV_API const char* hvGetCharsRO(HostValue v);
/* Numeric data in column-major order, null for other kinds and for empty arrays. */
HOV_API const double* hvGetDoublesRO(HostValue v);
HOV_API double* hvGetDoublesRW(HostValue v);
HOV_API size_t hvGetM(HostValue v);
HOV_API size_t hvGetN(HostValue v);
HOV_API size_t hvGetNumberOfElements(HostValue v);
/* Element i (column-major) of a cell array, null when out of range or not a cell. */
HOV_API HostValue hvGetCellRO(HostValue v, size_t index);

/* Value creation; the new value belongs to the host once stored in an output slot. */
HOV_API HostValue hvCreateString(const char* text);
HOV_API HostValue hvCreateDoubleScalar(double x);
/* An m x n matrix of zeros. */
HOV_API HostValue hvCreateDoubleMatrix(size_t m, size_t n);

#ifdef __cplusplus
}
#endif
