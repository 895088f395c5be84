// Types and constants shared by every module of TALVERIN.
#pragma once

#include <cstdint>
#include <cstdio>

#define TALVERIN_NAME "TALVERIN"
#ifndef TALVERIN_VERSION
#define TALVERIN_VERSION "0.1.0"
#endif

// A 16-bit truth value: 0 false, 1 true.
typedef int16_t Bool;
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Kinds of level objects; the four edit modes are 1, 2, 4 and 8.
#define KIND_THING 1
#define KIND_LINEDEF 2
#define KIND_SIDEDEF 3
#define KIND_VERTEX 4
#define KIND_SEG 5
#define KIND_SSECTOR 6
#define KIND_NODE 7
#define KIND_SECTOR 8
#define KIND_REJECT 9
#define KIND_BLOCKMAP 10

// printf-style format checking for our variadic functions.
#define TVR_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
