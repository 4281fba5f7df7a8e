# Included by CTest after the discovered service tests. The latency figure of 20,000 searches
# over 64 connections is the time a search waits behind the 63 others, so it measures the
# service only while nothing else competes for the processors: beside the other integration
# tests (whole builds among them) its 99th percentile grows with their load, not the service's.
set_tests_properties("ServiceLatency.Issue10_TwentyThousandRequestsOverSixtyFourConnections"
  PROPERTIES RUN_SERIAL TRUE)
